#pragma once

#include <QWidget>

// The embedded web view as the window's handlers use it: a control with
// exactly the operations they call. The view loads, renders and keeps its
// own history; the handlers read nothing back from it.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    // Takes the address exactly as the caller holds it and returns at once;
    // the page then loads by itself.
    virtual void Navigate(const QString &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    // Opens the find bar over the page, or takes the focus to it.
    virtual void findInPage() = 0;

    // Starts the engine behind the view. The window calls it once it is on
    // screen, so that starting the engine never holds back the splash.
    virtual void startEngine() = 0;

    // Tabs, for a view that holds more than one page; the operations above
    // act on the page shown. A view of one page opens an address in it.
    virtual void openTab(const QString &address) { Navigate(address); }
    // A new empty tab in front.
    virtual void newTab() {}
    // Closes the tab shown; the last one gives way to one on the home page.
    virtual void closeTab() {}
    virtual void reopenClosedTab() {}
    // The tab `steps` on (back when negative), round the ends.
    virtual void nextTab(int /*steps*/) {}
    // The tab at `index` from 0 if there is one; -1: the last.
    virtual void showTab(int /*index*/) {}

    // Printing the page shown: the system's print dialog, then the page as
    // the engine lays it out for print; or the page as a PDF file the user
    // picks.
    virtual void printPage() {}
    virtual void savePageAsPdf() {}

    // What the address box says of the connection to the page shown.
    enum class Security { None, Secure, NotSecure };
    Q_ENUM(Security)

    // The pages open again after a crash. From keepSession() on, the view
    // keeps its open tabs in the file at `path`, a few seconds after each
    // change; endSession() stops that and removes the file (the program
    // ended as it should). A view that keeps nothing ignores these.
    virtual void keepSession(const QString & /*path*/) {}
    virtual void endSession() {}
    // Opens the tabs of a session as the session file holds it (its bytes),
    // each with its history, the one that was shown in front; they take the
    // place of the tabs open when `replace` is set.
    virtual void restoreSession(const QByteArray & /*session*/, bool /*replace*/) {}

    // What the browser keeps of where the user went. Ctrl+D: bookmarks the
    // page shown, or offers to take its bookmark away. The list of
    // downloads over the page. The dialog that clears what was kept.
    virtual void toggleBookmark() {}
    virtual void showDownloads() {}
    virtual void clearBrowsingData() {}

signals:
    // The view made a widget of its own that takes its focus. Qt puts a new
    // widget at the end of the window's focus chain, and the view with it,
    // so the window's tab order has to be laid again.
    void focusChainChanged();
    // A page began or ended loading (finished, failed or stopped), so that
    // Esc can stop a load and otherwise stays with whoever has the focus.
    void loadingChanged(bool loading);
    // Another tab came in front: its address, for the address box (empty
    // for a new empty tab).
    void addressShown(const QString &address);
    // The page shown is over HTTPS with a certificate the engine accepted
    // (Secure), over plain HTTP (NotSecure), or neither (a local page, an
    // error, none yet).
    void securityShown(WebView::Security security);
    // Whether the page shown is bookmarked, whenever that or the page
    // changes.
    void bookmarkShown(bool bookmarked);
};
