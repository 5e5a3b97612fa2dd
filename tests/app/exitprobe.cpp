// The real program, started by the Exit test: it presses "Exit" while its
// start page is still loading and tells the test when it does.
#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "controls/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    ScopedDialogResponder noBoxes([](const Dialogs::Request &) { return QString(); });

    BrowserOptions options;
    options.dataFolder = QString::fromLocal8Bit(argv[1]);
    options.webEngineModule = QString::fromLocal8Bit(argv[2]);
    BrowserWindow window(options);
    window.show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        QWebEngineView *view = window.findChild<QWebEngineView *>();
        if (!view)
            return;
        poll.stop();
        QObject::connect(view, &QWebEngineView::loadProgress, &window, [&window](int) {
            static bool pressed = false;
            if (pressed)
                return;
            pressed = true;
            QTimer::singleShot(300, &window, [&window] {
                std::puts("exiting");
                std::fflush(stdout);
                window.controls().get<QAbstractButton>("cmdexit")->click();
            });
        });
    });
    poll.start(20);
    return app.exec();
}
