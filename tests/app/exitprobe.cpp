// The real program, started by the Exit test. It presses "Exit" and tells
// the test when it does:
//   orvexa_exitprobe <data folder> <web engine module>         when the test says
//                                                              "exit" on standard input
//                                                              (its start page loading)
//   orvexa_exitprobe <data folder> <web engine module> dialog  while a dialog of its
//                                                              start page is up
// Exit is pressed with a real click of the mouse.
#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "controls/dialogs.h"
#include "support/dialogresponder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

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
    const bool whileDialog = argc > 3 && QByteArray(argv[3]) == "dialog";
    // The program's own boxes are answered; a page's dialogs show for real.
    ScopedDialogResponder noBoxes([whileDialog](const Dialogs::Request &r) {
        const bool page = r.kind >= Dialogs::Request::PageAlert || r.kind == Dialogs::Request::Login;
        return whileDialog && page ? Dialogs::Answer::show() : Dialogs::Answer(QString());
    });

    BrowserOptions options;
    options.dataFolder = QString::fromLocal8Bit(argv[1]);
    options.webEngineModule = QString::fromLocal8Bit(argv[2]);
    BrowserWindow window(options);
    window.show();

    // The test knows when the start page is on its way: it asks its server.
    bool told = false;
    QSocketNotifier tell(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&tell, &QSocketNotifier::activated, &window, [&] {
        char line[16] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) > 0 && QByteArray(line).startsWith("exit")) {
            tell.setEnabled(false);
            told = true;
        }
    });

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        // Once the splash is over, Exit is there to press.
        QWidget *exit = window.controls().widget(QStringLiteral("cmdexit"));
        if (exit->isVisible() && (whileDialog ? shownPageDialog() != nullptr : told)) {
            poll.stop();
            clickExit(window);
        }
    });
    poll.start(20);
    return app.exec();
}
