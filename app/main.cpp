#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "bench/firstpaint.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setApplicationIdentity();
    if (CommandLine::asksForInformation(argc, argv))
        CommandLine::answerInformation(argc, argv);

    QApplication app(argc, argv);
    setUpApplication();
    if (!CommandLine::check(app))
        return 1;

    if (qEnvironmentVariableIsSet("ORVEXA_BENCH_FIRST_PAINT"))
        app.installEventFilter(new FirstPaintReporter(&app));

    BrowserWindow window;
    window.show();
    return app.exec();
}
