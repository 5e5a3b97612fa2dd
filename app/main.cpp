#include "app/appsetup.h"
#include "app/browserwindow.h"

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

    BrowserWindow window;
    window.show();
    return app.exec();
}
