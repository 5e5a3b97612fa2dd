/*
 * Drives a CUPS queue through command line tools and reads printed PDFs back as text. The order
 * that fits is to keep the result of pdfs(), print, call waitUntilEmpty(), and give the kept list
 * to added(), whose paths can go to readText(). Each tool runs in a blocking call with a time
 * limit.
 */
#include "support/printqueue.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace PrintQueue {

QString testQueue(QString *skip)
{
    QFile state(qEnvironmentVariable("ORVEXA_CUPS_STATE"));
    if (!state.open(QIODevice::ReadOnly)) {
        *skip = QStringLiteral("the CUPS set-up did not run (editor_cups_start)");
        return {};
    }
    const QString line = QString::fromLocal8Bit(state.readAll()).trimmed();
    // A state of "ok pdf" gives the queue name "pdf"; other text is passed on as the reason, less
    // its first five characters.
    if (!line.startsWith(QLatin1String("ok "))) {
        *skip = QStringLiteral("CUPS is not available: ") + line.mid(5);
        return {};
    }
    return line.mid(3);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

QDir pdfFolder() { return QDir(QDir::homePath() + QStringLiteral("/PDF")); }

QStringList pdfs() { return pdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

bool waitUntilEmpty()
{
    // 600 rounds with a pause of 100 ms make at least a minute before it gives up.
    for (int i = 0; i < 600; ++i) {
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
            return true;
        QTest::qWait(100);
    }
    return false;
}

QString readText(const QString &pdf)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                     QStringLiteral("-png"), pdf, prefix});
    QString text;
    // pdftoppm pads its page numbers to equal width, so the order by name is the page order.
    for (const QString &page : QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QProcess ocr;
        ocr.start(QStringLiteral("tesseract"), {dir.filePath(page), QStringLiteral("-")});
        ocr.waitForFinished(120000);
        text += QString::fromUtf8(ocr.readAllStandardOutput());
    }
    return text;
}

QStringList added(const QStringList &before)
{
    QStringList found;
    for (const QString &f : pdfs())
        if (!before.contains(f))
            found << pdfFolder().filePath(f);
    return found;
}

}
