#pragma once

#include <QAbstractButton>
#include <QAccessibleWidget>

class ImageSurface;
class Label;
class OptionButton;
class PictureButton;

// What a screen reader learns about the control kinds Qt has no interface
// for: labels read their caption, a label that acts on a click is a link
// that can be pressed, pictures and panels carry the name their design row
// gives them, and lines are separators. A window and a panel read their
// controls as the screen shows them, top to bottom and left to right, and
// the application offers only the windows a user can see. Every press
// through a reader returns at once: the click it makes runs right after,
// so that a handler which opens a modal box never holds the reader's call.
void installAccessibility();

// A window or a panel: its controls in reading order.
class ContainerAccessible : public QAccessibleWidget
{
public:
    ContainerAccessible(QWidget *widget, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The container's child widgets in reading order.
    static QList<QWidget *> readingOrder(const QWidget *container);
};

class PictureButtonAccessible : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(QAbstractButton *button);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QAbstractButton *button() const;
};

// What is seen of a picture in its container: the picture's name, and
// visible only while the picture is shown.
class ImageSurfaceAccessible : public QAccessibleWidget
{
public:
    explicit ImageSurfaceAccessible(ImageSurface *surface);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
};

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // A link can be pressed, which is its click, and its key says so.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    Label *label() const;
    bool isLink() const;
};

// Qt reads a checkable button that is not auto-exclusive as a check box;
// the option buttons are exclusive through their group, so they say so.
class OptionButtonAccessible : public QAccessibleWidget
{
public:
    explicit OptionButtonAccessible(OptionButton *button);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    OptionButton *button() const;
};
