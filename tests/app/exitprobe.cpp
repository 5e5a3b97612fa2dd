// The real program, started by the Exit test. It presses "Exit" and tells
// the test when it does:
//   orvexa_exitprobe <data folder>         while its start page is still loading
//   orvexa_exitprobe <data folder> dialog  while a dialog of its start page is
//                                          up, with a real click of the mouse
#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "controls/dialogs.h"
#include "controls/picturebutton.h"
#include "web/webview.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

namespace {

void sayExiting()
{
    std::puts("exiting");
    std::fflush(stdout);
}

void clickExit(BrowserWindow &window)
{
    sayExiting();
    // Through the window system, as a user's click comes, so that a modal
    // box would block it (the widget overload of QTest::mouseClick would
    // hand it to the button directly).
    QWidget *exit = window.controls().widget(QStringLiteral("cmdexit"));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, exit->mapTo(&window, exit->rect().center()));
}

QWidget *shownPageDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("pagedialog") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    const bool whileDialog = argc > 2 && QByteArray(argv[2]) == "dialog";
    // The program's own boxes are answered; a page's dialogs show for real.
    ScopedDialogResponder noBoxes([whileDialog](const Dialogs::Request &r) {
        const bool page = r.kind >= Dialogs::Request::PageAlert || r.kind == Dialogs::Request::Login;
        return whileDialog && page ? Dialogs::Answer::show() : Dialogs::Answer(QString());
    });

    BrowserOptions options;
    options.dataFolder = QString::fromLocal8Bit(argv[1]);
    BrowserWindow window(options);
    window.show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (whileDialog) {
            // Once the splash is over, Exit is there to press.
            QWidget *exit = window.controls().widget(QStringLiteral("cmdexit"));
            if (shownPageDialog() && exit->isVisible()) {
                poll.stop();
                clickExit(window);
            }
            return;
        }
        QWebEngineView *view = window.web()->engineView();
        if (!view)
            return;
        poll.stop();
        QObject::connect(view, &QWebEngineView::loadProgress, &window, [&window](int) {
            static bool pressed = false;
            if (pressed)
                return;
            pressed = true;
            QTimer::singleShot(300, &window, [&window] {
                sayExiting();
                window.cmdexit_Click();
            });
        });
    });
    poll.start(20);
    return app.exec();
}
