#pragma once

#include <QObject>
#include <QString>
#include <memory>

class Controls;
class QLockFile;
class QWidget;
class WebView;

// The pages back after a crash. While the browser runs the web view keeps
// its open tabs in the session file of the data folder; a proper end (Exit,
// closing the window) removes it. A file found at the start means the last
// run ended otherwise: once the welcome box is answered the user is asked
// whether its pages open again.
class SessionRestore : public QObject
{
public:
    // `path`: the session file. `replaceStart`: restored pages take the
    // place of the start page (not of an address the user started the
    // program with).
    SessionRestore(const Controls &controls, const QString &path, bool replaceStart);
    ~SessionRestore() override;

    static QString question(int pages);

    // Offers the last run's pages if it left them, then has the view keep
    // this run's.
    void offer();
    // The program ends as it should: nothing is offered at the next start.
    void end();

private:
    QWidget *m_window;
    WebView *m_web;
    QString m_path;
    bool m_replaceStart;
    // Held while this copy keeps its pages in the file: a copy that runs
    // beside it on the same data folder neither offers nor replaces them.
    std::unique_ptr<QLockFile> m_lock;
};
