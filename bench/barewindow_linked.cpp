#include "firstpaint.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWidget>

// The bare window, with the web engine libraries loaded at start as the
// browser has them: the difference to the bare window is their load time.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(632, 453);
    app.installEventFilter(new FirstPaintReporter(&app));
    window.show();
    if (argc > 99) // never true: keeps the library linked without starting it
        QWebEngineProfile::defaultProfile();
    return app.exec();
}
