#pragma once

#include "web/webview.h"

#include <QStringList>
#include <QTemporaryDir>

// A web view that only records which operation was called, with which
// string, for tests of the handlers' own logic.
class RecordingWebView : public WebView
{
    Q_OBJECT
public:
    using WebView::WebView;

    void Navigate(const QString &address) override { calls << QStringLiteral("Navigate:") + address; }
    void GoBack() override { calls << QStringLiteral("GoBack"); }
    void GoForward() override { calls << QStringLiteral("GoForward"); }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void Stop() override { calls << QStringLiteral("Stop"); }

    QStringList calls;
};

// A data folder in a temporary directory, with the given start page list.
class TestDataFolder
{
public:
    TestDataFolder();
    QString path() const { return m_dir.path(); }
    void writeStartPages(const QByteArray &bytes) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// Sets up the application as the program does; call from initTestCase().
void setUpTestApplication();
