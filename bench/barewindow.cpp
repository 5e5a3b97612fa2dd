#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(632, 453);
    app.installEventFilter(new FirstPaintReporter(&app));
    window.show();
    return app.exec();
}
