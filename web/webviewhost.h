#pragma once

#include "controls/webview.h"
#include "web/pendingrequests.h"

class Places;
class QLabel;

// The web view the window holds. Its engine comes from the web engine
// module, loaded by startEngine() once the window is on screen; what is
// asked for until then waits (PendingRequests) and goes to the engine's
// view with it. Without the module the view shows why there is no engine,
// and the rest of the window works as ever.
class WebViewHost : public WebView
{
    Q_OBJECT
public:
    // module: the module's file; dataFolder: where the engine keeps what it
    // keeps of the user's browsing.
    WebViewHost(const QString &module, const QString &dataFolder, QWidget *parent = nullptr);

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void findInPage() override;
    void startEngine() override;
    void openTab(const QString &address) override;
    void newTab() override;
    void closeTab() override;
    void reopenClosedTab() override;
    void nextTab(int steps) override;
    void showTab(int index) override;
    void printPage() override;
    void savePageAsPdf() override;
    void toggleBookmark() override;
    void showDownloads() override;
    void clearBrowsingData() override;
    void keepSession(const QString &path) override;
    void endSession() override;
    void restoreSession(const QByteArray &session, bool replace) override;

    // Where the engine keeps history, bookmarks and downloads; set before
    // startEngine(). Nothing is kept without it.
    void setPlaces(Places *places) { m_places = places; }

    // The view on the engine; null before the module is loaded or without it.
    WebView *engine() const { return m_engine; }
    // Why there is no engine; empty while there is one or it is not asked for yet.
    QString failure() const;

private:
    void showFailure(const QString &reason);

    QString m_module;
    QString m_dataFolder;
    WebView *m_engine = nullptr;
    QLabel *m_failure = nullptr;
    Places *m_places = nullptr;
    bool m_started = false;
    PendingRequests m_waiting;
};
