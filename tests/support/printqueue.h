#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The real CUPS test queue that tests/editor/cups.sh sets up (cups-pdf),
// whose jobs land as PDF files in ~/PDF, read back with poppler's tools.
namespace PrintQueue {

// The queue's name, or empty with the reason in `skip` where the set-up did
// not run or CUPS is not available.
QString testQueue(QString *skip);
// A program's standard output and error.
QString run(const QString &program, const QStringList &args);
QDir pdfFolder();
QStringList pdfs();
// cups-pdf writes the file before it is complete: waits for an empty queue.
bool waitUntilEmpty();
// The text a person reads on a printed PDF's pages, pictures of pages
// included (read by OCR, tesseract).
QString readText(const QString &pdf);
// The PDF files that came since `before`, as full paths.
QStringList added(const QStringList &before);

}
