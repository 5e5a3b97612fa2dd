#include "controls/accessibility.h"

#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Label") || className == QLatin1String("LinkLabel"))
        return new LabelAccessible(static_cast<Label *>(object));
    if (className == QLatin1String("OptionButton"))
        return new OptionButtonAccessible(static_cast<OptionButton *>(object));
    if (className == QLatin1String("Image"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String("ImageSurface"))
        return new ImageSurfaceAccessible(static_cast<ImageSurface *>(object));
    if (className == QLatin1String("Panel"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String("Line"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory); // installing twice is harmless
}

ImageSurfaceAccessible::ImageSurfaceAccessible(ImageSurface *surface)
    : QAccessibleWidget(surface, QAccessible::Graphic)
{
}

QAccessible::State ImageSurfaceAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const Image *image = static_cast<ImageSurface *>(widget())->image();
    s.invisible = s.invisible || !image || image->isHidden();
    return s;
}

QString ImageSurfaceAccessible::text(QAccessible::Text t) const
{
    const Image *image = static_cast<ImageSurface *>(widget())->image();
    if (image && (t == QAccessible::Name || t == QAccessible::Description))
        return t == QAccessible::Name ? image->accessibleName() : image->accessibleDescription();
    return QAccessibleWidget::text(t);
}

LabelAccessible::LabelAccessible(Label *label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

Label *LabelAccessible::label() const
{
    return static_cast<Label *>(widget());
}

bool LabelAccessible::isLink() const
{
    return label()->isClickable();
}

QAccessible::Role LabelAccessible::role() const
{
    return isLink() ? QAccessible::Link : QAccessible::StaticText;
}

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = isLink();
    s.readOnly = true;
    return s;
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        // The caption as shown, without the runs of blanks that lay it out;
        // an empty one (the clock before it runs) reads as its design name.
        const QString caption = label()->text().simplified();
        return caption.isEmpty() ? label()->accessibleName() : caption;
    }
    return QAccessibleWidget::text(t);
}

QStringList LabelAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (isLink() && label()->isVisible())
        names.prepend(pressAction());
    return names;
}

void LabelAccessible::doAction(const QString &actionName)
{
    // A hidden label cannot be clicked, so it cannot be pressed either.
    if (actionName == pressAction()) {
        if (isLink() && label()->isVisible() && label()->isEnabled())
            emit label()->clicked();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

OptionButtonAccessible::OptionButtonAccessible(OptionButton *button)
    : QAccessibleWidget(button, QAccessible::RadioButton)
{
}

OptionButton *OptionButtonAccessible::button() const
{
    return static_cast<OptionButton *>(widget());
}

QAccessible::State OptionButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
}

QString OptionButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && button()->accessibleName().isEmpty())
        return button()->text();
    return QAccessibleWidget::text(t);
}

QStringList OptionButtonAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void OptionButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        if (button()->isVisible() && button()->isEnabled())
            button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
