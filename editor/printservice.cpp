#include "editor/printservice.h"

#include "base/program.h"

#include <QAbstractTextDocumentLayout>
#include <QLibrary>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cups/cups.h>

QString PrintService::defaultPrinterName() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

namespace {

// What the print queue calls the job.
const QByteArray JobTitle = QByteArray(Program::Name) + " document";

// CUPS, loaded when the user first prints: linked into the program, it and
// the libraries it needs (TLS, Kerberos, service discovery) would load at
// every start, before the window could show.
struct Cups
{
    decltype(&cupsPrintFile) printFile = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    QString failure; // why CUPS could not be loaded
};

const Cups &cups()
{
    static const Cups loaded = [] {
        Cups c;
        QLibrary library(QStringLiteral("cups"), 2);
        c.printFile = reinterpret_cast<decltype(&cupsPrintFile)>(library.resolve("cupsPrintFile"));
        c.lastErrorString = reinterpret_cast<decltype(&cupsLastErrorString)>(library.resolve("cupsLastErrorString"));
        if (!c.printFile || !c.lastErrorString)
            c.failure = QStringLiteral("the printing system could not be loaded (%1).").arg(library.errorString());
        return c;
    }();
    return loaded;
}

// Plain text in one size, whatever the editor showed.
constexpr int PrintedPointSize = 12;
// Half an inch all round.
constexpr QMarginsF PageMarginsMm(12.7, 12.7, 12.7, 12.7);

// Lays the text out on the printer's pages: the document's page is the
// printable area, so nothing is added around it (no margins, no page numbers).
bool layOut(const QString &text, QPrinter &printer)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), PrintedPointSize));
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setPageSize(QSizeF(printer.width(), printer.height()));
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

} // namespace

QString PrintService::printText(const QString &text)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QStringLiteral("there is no default printer any more.");

    // The job is made as a PDF file, which CUPS takes as it is, and handed
    // over in one call, so that a refusal comes back with CUPS's reason.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no room for the print job (%1).").arg(dir.errorString());
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(QString::fromUtf8(JobTitle));
    printer.setPageMargins(PageMarginsMm, QPageLayout::Millimeter);
    if (!layOut(text, printer))
        return QStringLiteral("the print job could not be made.");

    if (!cups().failure.isEmpty())
        return cups().failure;
    const QByteArray name = info.printerName().toUtf8();
    const int job = cups().printFile(name.constData(), QFile::encodeName(path).constData(),
                                     JobTitle.constData(), 0, nullptr);
    if (job == 0)
        return QString::fromUtf8(cups().lastErrorString());
    return {};
}
