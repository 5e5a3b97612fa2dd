#include "app/appsetup.h"

#include "controls/fonts.h"

#include <QApplication>
#include <QQuickWindow>
#include <QStyleFactory>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Orvexa's Christian Webbrowser"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    installFontSubstitutes();
    // The web view draws through Qt Quick. With its software renderer the
    // view is an ordinary widget, so a repaint elsewhere in the window (the
    // logo blinks several times a second) does not make Qt composite the
    // whole window through OpenGL; it also spares users whose graphics
    // drivers fail under OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
