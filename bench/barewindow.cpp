#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#ifdef WITH_WEB_ENGINE
#include <QWebEngineProfile>
#endif

// The floor for start-up: a bare window. Built a second time with the web
// engine libraries linked in but not started, so that the difference is
// their load time, and a third time showing text in the sizes and weights
// of the browser's splash, so that the difference is what drawing any text
// costs a Qt program (the font configuration, font files, glyphs). A fourth
// build swaps two 72 x 72 pictures in the rhythm of the browser's blinking
// logo (100 ms one, 200 ms the other) by hiding one and showing the other:
// the floor at rest for any Qt Widgets window that blinks so.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(632, 453);
#ifdef WITH_TEXT
    struct Caption { const char *text; const char *family; double size; bool bold; int x, y; };
    const Caption captions[] = {
        {"Orvexa's Christian Webbrowser", "serif", 26.25, true, 40, 32},
        {"OVX", "serif", 24, false, 520, 0},
        {"version1", "serif", 26.25, true, 280, 288},
        {"Week One", "sans", 12, true, 104, 272},
        {"Loading", "serif", 15.75, true, 288, 352},
        {"Orvexa", "sans", 18, true, 40, 360},
        {"Velmarin", "sans", 18, true, 0, 384},
    };
    for (const Caption &c : captions) {
        auto *label = new QLabel(QString::fromUtf8(c.text), &window);
        QFont font(QString::fromLatin1(c.family));
        font.setPointSizeF(c.size);
        font.setBold(c.bold);
        label->setFont(font);
        label->move(c.x, c.y);
    }
#endif
#ifdef WITH_BLINK
    QImage first(72, 72, QImage::Format_RGB32), second(72, 72, QImage::Format_RGB32);
    first.fill(Qt::cyan);
    second.fill(Qt::blue);
    auto *shown = new QLabel(&window), *hidden = new QLabel(&window);
    shown->setPixmap(QPixmap::fromImage(first));
    hidden->setPixmap(QPixmap::fromImage(second));
    hidden->hide();
    auto *blink = new QTimer(&window);
    blink->setTimerType(Qt::PreciseTimer);
    QObject::connect(blink, &QTimer::timeout, &window, [=] {
        shown->setVisible(!shown->isVisible());
        hidden->setVisible(!hidden->isVisible());
        blink->start(shown->isVisible() ? 100 : 200);
    });
    blink->start(100);
#endif
    app.installEventFilter(new FirstPaintReporter(&app));
    window.show();
#ifdef WITH_WEB_ENGINE
    if (argc > 99) // never true: keeps the library linked without starting it
        QWebEngineProfile::defaultProfile();
#endif
    return app.exec();
}
