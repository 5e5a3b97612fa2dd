#include "app/appsetup.h"
#include "app/browserwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();

    BrowserWindow window;
    window.show();
    return app.exec();
}
