#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QPrinter;
class QWebEngineView;

// Printing the page of a view, and saving it as a PDF file. Printing goes to
// the printer the user picks in the system's print dialog (the default one
// chosen), with the page as the engine lays it out for print.
class PagePrinting : public QObject
{
    Q_OBJECT
public:
    // `owner`: whose window's dialogs and messages they are; `notice`: says
    // a result that needs no box.
    PagePrinting(QWidget *owner, std::function<void(const QString &)> notice, QObject *parent = nullptr);
    ~PagePrinting() override;

    void print(QWebEngineView *view);
    void saveAsPdf(QWebEngineView *view);

    // A file name for the page's title: what a file system takes, never a
    // path of its own.
    static QString fileNameFor(const QString &title);

private:
    QWidget *m_owner;
    std::function<void(const QString &)> m_notice;
    // The view being printed and its printer, which the engine paints on
    // until it reports the job done.
    QPointer<QWebEngineView> m_printing;
    QPrinter *m_printer = nullptr;
};
