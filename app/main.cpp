#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "app/handoff.h"
#include "app/startuplog.h"
#include "base/logging.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupLog::begin();
    Logging::install();
    setApplicationIdentity();
    if (CommandLine::asksForInformation(argc, argv))
        CommandLine::answerInformation(argc, argv);

    chooseDrawing();
    QApplication app(argc, argv);
    StartupLog::mark("application");
    setUpApplication();
    StartupLog::mark("style, fonts, accessibility");
    QUrl address;
    if (!CommandLine::read(app, &address))
        return 1;
    // One copy at a time: a copy already running takes the address, and
    // this start ends there.
    HandOff handOff(HandOff::defaultSocketPath());
    if (handOff.passToRunningCopy(address))
        return 0;
    handOff.listen();
    StartupLog::mark("hand-off");

    BrowserOptions options;
    options.splashFirst = true;
    options.startAddress = address;
    BrowserWindow window(options);
    QObject::connect(&handOff, &HandOff::received, &window, &BrowserWindow::openHandedAddress);
    window.showBeforeTicks();
    return app.exec();
}
