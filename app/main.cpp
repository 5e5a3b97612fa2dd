#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "app/fontconfigpreload.h"
#include "app/startuplog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupLog::begin();
    setApplicationIdentity();
    if (CommandLine::asksForInformation(argc, argv))
        CommandLine::answerInformation(argc, argv);

    FontConfigPreload fontConfig;
    QApplication app(argc, argv);
    StartupLog::mark("application");
    setUpApplication();
    StartupLog::mark("style, fonts, accessibility");
    if (!CommandLine::check(app))
        return 1;
    fontConfig.wait();
    StartupLog::mark("font configuration");

    BrowserWindow window;
    window.showBeforeTicks();
    return app.exec();
}
