#include "support/testsupport.h"

#include "app/appsetup.h"

#include <QFile>

TestDataFolder::TestDataFolder() = default;

void TestDataFolder::writeStartPages(const QByteArray &bytes) const
{
    writeFile(QStringLiteral("urls.txt"), bytes);
}

void TestDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void setUpTestApplication()
{
    setUpApplication();
}

#include "controls/dialogs.h"

TestWindow::TestWindow(const QByteArray &startPages, float draw)
{
    data.writeStartPages(startPages);
    BrowserOptions options;
    options.dataFolder = data.path();
    options.scheduler = &clock;
    options.makeWebView = [this](QWidget *parent) { return web = new RecordingWebView(parent); };
    options.random = [draw] { return draw; };
    m_window = std::make_unique<BrowserWindow>(options);
}

TestWindow::~TestWindow() = default;

void TestWindow::endSplash()
{
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    clock.advanceTo(qMax<qint64>(clock.now(), 5000));
}
