#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#ifdef WITH_WEB_ENGINE
#include <QWebEngineProfile>
#endif

// The floor for start-up: a bare window. Built a second time with the web
// engine libraries linked in but not started, so that the difference is
// their load time, and a third time showing text in the sizes and weights
// of the browser's splash, so that the difference is what drawing any text
// costs a Qt program (the font configuration, font files, glyphs).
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
    app.installEventFilter(new FirstPaintReporter(&app));
    window.show();
#ifdef WITH_WEB_ENGINE
    if (argc > 99) // never true: keeps the library linked without starting it
        QWebEngineProfile::defaultProfile();
#endif
    return app.exec();
}
