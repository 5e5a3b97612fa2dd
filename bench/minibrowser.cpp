#include "firstpaint.h"

#include <QApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

// The least a Qt WebEngine browser needs: a window with a view on one page.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(641, 289);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(&window);
    layout->addWidget(view);
    app.installEventFilter(new FirstPaintReporter(&app));
    if (argc > 1)
        view->load(QUrl(QString::fromLocal8Bit(argv[1])));
    window.show();
    return app.exec();
}
