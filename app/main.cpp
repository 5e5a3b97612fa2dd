#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "app/startuplog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupLog::begin();
    setApplicationIdentity();
    if (CommandLine::asksForInformation(argc, argv))
        CommandLine::answerInformation(argc, argv);

    chooseDrawing();
    QApplication app(argc, argv);
    StartupLog::mark("application");
    setUpApplication();
    StartupLog::mark("style, fonts, accessibility");
    if (!CommandLine::check(app))
        return 1;

    BrowserOptions options;
    options.splashFirst = true;
    BrowserWindow window(options);
    window.showBeforeTicks();
    return app.exec();
}
