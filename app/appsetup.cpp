#include "app/appsetup.h"

#include "controls/fonts.h"

#include <QApplication>
#include <QStyleFactory>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Orvexa's Christian Webbrowser"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    installFontSubstitutes();
}
