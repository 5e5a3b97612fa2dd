#pragma once

#include <QAccessibleWidget>

class ImageSurface;
class Label;
class OptionButton;

// What a screen reader learns about the control kinds Qt has no interface
// for: labels read their caption, a label that acts on a click is a link
// that can be pressed, pictures and panels carry the name their design row
// gives them, and lines are separators.
void installAccessibility();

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

    // A link can be pressed, which is its click.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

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
