/*
 * Supplies the accessibility interfaces through which a screen reader sees the application's
 * windows, containers and custom controls. Once the factory is installed, Qt hands it class names
 * and objects, and it answers with the matching interface or null. A reader then walks from the
 * application to its visible windows, and from a window or panel to its children, whose order is
 * worked out from their geometry. Names and states are read live from the widgets on each call, so
 * nothing here has to be kept in step with them. Press actions go through one helper that queues
 * the click on the event loop.
 */
#include "controls/accessibility.h"

#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace {

// Runs a click right after the reader's call has returned, if the control
// can still be clicked then.
void clickSoon(QWidget *control, std::function<void()> click)
{
    // The control may be deleted before the event loop reaches the queued call. The guard turns
    // null then, and the raw pointer captured inside click is never used.
    QPointer<QWidget> guard(control);
    QMetaObject::invokeMethod(
        control,
        [guard, click = std::move(click)] {
            // Checked again at delivery, because the control may have been hidden or disabled
            // since the press was accepted, for instance by another click queued before this one.
            if (guard && guard->isVisible() && guard->isEnabled())
                click();
        },
        Qt::QueuedConnection);
}

// The application's root: the windows a user can see. Windows that are
// never shown (the web view's offscreen scene) are no part of the screen.
class ApplicationAccessible : public QAccessibleObject
{
public:
    ApplicationAccessible() : QAccessibleObject(qApp) {}

    // A null window and a null parent mark this interface as the top of the tree.
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    int childCount() const override { return int(topLevels().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // The list is rebuilt on every call, so an index holds only until a window is shown,
        // hidden or closed. The range check covers an index that has gone stale in between.
        const QList<QObject *> windows = topLevels();
        return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The list holds the objects behind the windows' root interfaces, not the QWindow objects,
        // so it is the child's object that is looked up. An unknown child gives -1.
        return child ? int(topLevels().indexOf(child->object())) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (QWindow *window = QGuiApplication::focusWindow())
            return window->accessibleRoot();
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationName();
        if (t == QAccessible::Description)
            return QGuiApplication::applicationFilePath();
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    // Shared by childCount, child and indexOfChild, so that all three count the same windows in
    // the same order.
    static QList<QObject *> topLevels()
    {
        QList<QObject *> list;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // Popups are left out even while visible; they are not offered as windows in their own
            // right.
            if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            // For a widget window the root interface belongs to the top-level widget. A window
            // without a root has nothing to read and is skipped, which also means that child() is
            // given objects that already had an interface.
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                list.append(root->object());
        }
        return list;
    }
};

// Qt calls this with the object's own class name first and then with those of its base classes
// until some factory returns an interface. A subclass of a class named here is therefore served
// too, unless an earlier name in its chain was answered. The name is what makes each static_cast
// valid, so a new branch must cast to the class it tests for. Qt takes ownership of the returned
// interface and caches it for the object.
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
        return new ContainerAccessible(static_cast<QWidget *>(object), QAccessible::Grouping);
    // Our own buttons (the navigator's arrows have no class of their own).
    if (className == QLatin1String("PictureButton") || className == QLatin1String("QAbstractButton"))
        return new PictureButtonAccessible(static_cast<QAbstractButton *>(object));
    // Qt reads a plain widget that is a window as a filler.
    if (className == QLatin1String("QWidget") && static_cast<QWidget *>(object)->isWindow())
        return new ContainerAccessible(static_cast<QWidget *>(object), QAccessible::Window);
    // The application object is no widget, so it needs an interface built on QAccessibleObject.
    if (className == QLatin1String("QApplication") && object == qApp)
        return new ApplicationAccessible;
    if (className == QLatin1String("Line"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    // Null is not a failure: Qt goes on to its other factories and then to the base class.
    return nullptr;
}

} // namespace

// Qt asks the factory installed last first. Called once QApplication exists, this one is asked
// before Qt's own widget factory, which matters for names both answer, such as QWidget and
// QApplication.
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
    // The surface widget can count as visible while its picture is missing or hidden, so either of
    // those makes it invisible to the reader as well.
    s.invisible = s.invisible || !image || image->isHidden();
    return s;
}

QString ImageSurfaceAccessible::text(QAccessible::Text t) const
{
    const Image *image = static_cast<ImageSurface *>(widget())->image();
    // Name and description come from the picture. Any other text, or a surface without a picture,
    // falls back to the widget's own answer.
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
    // Asked afresh each time, so a label that becomes clickable changes from static text to a link
    // without a new interface.
    return isLink() ? QAccessible::Link : QAccessible::StaticText;
}

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.linked = isLink();
    s.readOnly = true;
    // The link the arrow keys stand on is where the reader's focus is.
    s.focusable = s.focusable || label()->isKeyCurrent();
    // Replaces the value from the base class: for a label, the key position decides, not Qt's
    // widget focus.
    s.focused = label()->isKeyCurrent();
    return s;
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        // The caption as shown, without the runs of blanks that lay it out;
        // an empty one (the clock before it runs) reads as its design name.
        const QString caption = label()->text().simplified();
        // For example, "  Time   left " is read as "Time left", and a caption of blanks alone
        // counts as empty.
        return caption.isEmpty() ? label()->accessibleName() : caption;
    }
    return QAccessibleWidget::text(t);
}

QStringList LabelAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // The press action is listed only for a visible link; plain text keeps just the actions of the
    // base class.
    if (isLink() && label()->isVisible())
        names.prepend(pressAction());
    return names;
}

void LabelAccessible::doAction(const QString &actionName)
{
    // A hidden label cannot be clicked, so it cannot be pressed either.
    if (actionName == pressAction()) {
        // A disabled link still lists the press action but ignores it here. The press is the
        // label's clicked signal itself, so whatever is connected to a mouse click runs the same
        // way.
        if (isLink() && label()->isVisible() && label()->isEnabled())
            clickSoon(label(), [label = label()] { emit label->clicked(); });
        // Returns even when the press was refused, so that the base class never sees this action.
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList LabelAccessible::keyBindingsForAction(const QString &actionName) const
{
    // The portable form spells keys the same on every platform and in every language, such as
    // "Ctrl+O".
    if (actionName == pressAction() && isLink() && !label()->shortcut().isEmpty())
        return {label()->shortcut().toString(QKeySequence::PortableText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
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
    // Read from the button on each call, so a change made by its group shows without any notice to
    // this interface.
    s.checked = button()->isChecked();
    return s;
}

QString OptionButtonAccessible::text(QAccessible::Text t) const
{
    // An accessible name set on the button wins; the caption stands in when there is none.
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
        // Tested before queueing and once more in clickSoon. click() goes through the button's
        // normal path, so the checked state and the signals change as with a real click.
        if (button()->isVisible() && button()->isEnabled())
            clickSoon(button(), [button = button()] { button->click(); });
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

ContainerAccessible::ContainerAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
{
}

// The single source of order for childCount, child and indexOfChild. Hidden children are kept, so
// showing or hiding a control does not shift the indexes of the others.
QList<QWidget *> ContainerAccessible::readingOrder(const QWidget *container)
{
    QList<QWidget *> children;
    for (QObject *object : container->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        // Child windows such as dialogs are windows of their own and not part of this container's
        // content; the rubber band is a selection frame drawn by Qt.
        if (widget && !widget->isWindow() && widget->objectName() != QLatin1String("qt_rubberband"))
            children.append(widget);
    }
    // Rows top to bottom, each left to right: a control belongs to the row
    // that the first control of the row starts when its top lies within
    // half the height of the lower of the two (a tall panel makes no row of
    // everything beside it).
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    // Worked example: the first control has y 10 and height 20, the next y 18 and height 30. The
    // limit is 10 + 20 / 2 = 20, so 18 joins the row and a control at y 20 would start a new one.
    // Each is measured against the row's first control, not its neighbour, so a staircase of
    // controls cannot drift into one row. The minimum of 1 keeps controls of equal y together even
    // when one has no height.
    QList<QWidget *> ordered;
    for (qsizetype start = 0; start < children.size();) {
        const QWidget *first = children.at(start);
        qsizetype end = start + 1;
        while (end < children.size()
               && children.at(end)->y() < first->y() + qMax(1, qMin(first->height(), children.at(end)->height()) / 2))
            ++end;
        QList<QWidget *> row = children.mid(start, end - start);
        // The sort is stable, so controls at the same x keep their order from the sort by y.
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        ordered += row;
        start = end;
    }
    // Where the container gives its own order, that comes first.
    if (const auto *panel = qobject_cast<const Panel *>(container)) {
        // The panel's list may be partial: controls it leaves out follow in geometric order, so
        // none is lost. Entries that are not direct children found above are dropped.
        const QList<QWidget *> given = panel->readingOrder();
        if (!given.isEmpty()) {
            QList<QWidget *> rest;
            for (QWidget *widget : std::as_const(ordered))
                if (!given.contains(widget))
                    rest.append(widget);
            QList<QWidget *> result;
            for (QWidget *widget : given)
                if (ordered.contains(widget))
                    result.append(widget);
            return result + rest;
        }
    }
    return ordered;
}

int ContainerAccessible::childCount() const
{
    // Computed anew on each call, so moved controls are read in their new order at once.
    return int(readingOrder(widget()).size());
}

QAccessibleInterface *ContainerAccessible::child(int index) const
{
    const QList<QWidget *> children = readingOrder(widget());
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index)) : nullptr;
}

int ContainerAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The type check makes the cast below valid, since an interface may stand for an object that
    // is no widget. A widget that is not a direct child gives -1 from the search.
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(readingOrder(widget()).indexOf(static_cast<QWidget *>(child->object())));
}

PictureButtonAccessible::PictureButtonAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton *PictureButtonAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::State PictureButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Down is the momentary state while the button is held, unlike the checked state of an option
    // button.
    s.pressed = button()->isDown();
    return s;
}

QString PictureButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && button()->accessibleName().isEmpty())
        return button()->text();
    return QAccessibleWidget::text(t);
}

QStringList PictureButtonAccessible::actionNames() const
{
    // Listed first and regardless of state; whether the button can be pressed right now is decided
    // in doAction.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PictureButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        // A press on a hidden or disabled button is dropped without an error to the reader.
        if (button()->isVisible() && button()->isEnabled())
            clickSoon(button(), [button = button()] { button->click(); });
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
