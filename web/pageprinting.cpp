/*
 * Starts print and PDF jobs that the web engine finishes later, and reports how they went.
 * Printing allows one job at a time: m_printing marks it and m_printer is kept alive until the
 * view reports the end or is destroyed. PDF saves keep no state here; each has its own connection,
 * so several can run side by side.
 */
#include "web/pageprinting.h"

#include "controls/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Longest title kept in a suggested file name.
constexpr int MaxNameLength = 80;
}

// `owner` is used unchecked whenever a dialog or message is due, so it must outlive this object.
// `notice` is called unchecked too and must hold a function.
PagePrinting::PagePrinting(QWidget *owner, std::function<void(const QString &)> notice, QObject *parent)
    : QObject(parent), m_owner(owner), m_notice(std::move(notice))
{
}

PagePrinting::~PagePrinting()
{
    delete m_printer;
}

void PagePrinting::print(QWebEngineView *view)
{
    if (!view || !view->page())
        return;
    if (m_printing) {
        m_notice(QStringLiteral("A page is being printed. Please wait until it is done."));
        return;
    }
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        Dialogs::noPrinter(m_owner->window());
        return;
    }
    // On the heap because view->print() returns before the painting is done. Until the dialog is
    // accepted it belongs to this function, afterwards to m_printer.
    auto *job = new QPrinter(printer, QPrinter::HighResolution);
    job->setDocName(view->title().isEmpty() ? view->url().toString() : view->title());
    if (!Dialogs::print(m_owner->window(), job, QStringLiteral("Print page"))) {
        delete job;
        return;
    }
    m_printer = job;
    m_printing = view;
    const auto done = [this, view](bool success) {
        // Drops both connections made below, this one and the one for destroyed; otherwise the
        // next print of the same view would run them twice.
        disconnect(view, nullptr, this, nullptr);
        // The printer is freed and the mark cleared before any message, so that a new job can
        // start while the message is up.
        delete std::exchange(m_printer, nullptr);
        m_printing = nullptr;
        if (!success)
            Dialogs::message(m_owner->window(), QStringLiteral("The page could not be printed."), QMessageBox::Warning);
    };
    connect(view, &QWebEngineView::printFinished, this, done);
    // A tab closed while its page prints: nothing paints on the printer any more.
    connect(view, &QObject::destroyed, this, [this] {
        delete std::exchange(m_printer, nullptr);
        m_printing = nullptr;
    });
    view->print(job);
}

QString PagePrinting::fileNameFor(const QString &title)
{
    // Replaced by spaces rather than dropped, so that words stay apart: "a/b: c" becomes "a b  c",
    // then "a b c" once simplified, and "a b c.pdf" in the end.
    QString name;
    for (const QChar c : title) {
        // Path separators, characters other systems refuse, and controls.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || QStringLiteral("/\\:*?\"<>|").contains(c))
            name += QLatin1Char(' ');
        else
            name += c;
    }
    // Runs of spaces are collapsed first so they do not use up the limit; the cut can leave a
    // space at the end, hence the second trim.
    name = name.simplified().left(MaxNameLength).trimmed();
    // No hidden file, and never "." or "..".
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("page");
    return name + QStringLiteral(".pdf");
}

void PagePrinting::saveAsPdf(QWebEngineView *view)
{
    if (!view || !view->page())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // An untitled page is named after its host; if that is empty too, fileNameFor() supplies a
    // name.
    const QString title = view->title().isEmpty() ? view->url().host() : view->title();
    QString path = Dialogs::saveFile(m_owner->window(), QStringLiteral("Save page as PDF"),
                                     QDir(folder).filePath(fileNameFor(title)));
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    // "report" becomes "report.pdf", while a name with a suffix stays as given. This has to come
    // before the path is captured below, as the answer is matched against it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QWebEnginePage *page = view->page();
    // Each request has its own answer, matched by the file's path.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(page, &QWebEnginePage::pdfPrintingFinished, this,
                          [this, path, connection](const QString &written, bool success) {
                              // The signal comes for each PDF of this page, so with two saves
                              // under way both handlers hear both results.
                              if (written != path)
                                  return;
                              // The handler needs its own connection, which exists only after
                              // connect() returns; the shared pointer lets it be filled in then.
                              disconnect(*connection);
                              if (success)
                                  m_notice(QStringLiteral("The page was saved as %1.").arg(QDir::toNativeSeparators(path)));
                              else
                                  Dialogs::message(m_owner->window(),
                                                   QStringLiteral("The page could not be saved as %1.")
                                                       .arg(QDir::toNativeSeparators(path)),
                                                   QMessageBox::Warning);
                          });
    page->printToPdf(path);
}
