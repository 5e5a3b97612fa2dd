#include "firstpaint.h"

#include <QApplication>
#include <QWidget>
#ifdef WITH_WEB_ENGINE
#include <QWebEngineProfile>
#endif

// The floor for start-up: a bare window. Built a second time with the web
// engine libraries linked in but not started, so that the difference is
// their load time.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(632, 453);
    app.installEventFilter(new FirstPaintReporter(&app));
    window.show();
#ifdef WITH_WEB_ENGINE
    if (argc > 99) // never true: keeps the library linked without starting it
        QWebEngineProfile::defaultProfile();
#endif
    return app.exec();
}
