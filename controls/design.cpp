#include "controls/design.h"

#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "controls/timer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

bool isWindowless(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::LinkLabel || kind == ControlKind::Image
        || kind == ControlKind::Line;
}

void applyCommonDesign(QWidget *widget, const ControlDesign &d)
{
    widget->setObjectName(QString::fromLatin1(d.name));
    if (d.kind != ControlKind::Line)
        widget->setGeometry(d.place.toPixels());
    widget->setFont(makeFont(d.font));
    if (d.tooltip)
        widget->setToolTip(QString::fromLatin1(d.tooltip));
    if (d.upArrow)
        widget->setCursor(Qt::UpArrowCursor);
    if (d.accessibleName) {
        widget->setAccessibleName(QString::fromUtf8(d.accessibleName));
        // The edit field of an editable box is what takes the typing.
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(widget->accessibleName());
    }
    widget->setVisible(d.shown);
}

namespace {

QWidget *makeStandard(const ControlDesign &d, QWidget *parent)
{
    const QColor fore = d.fore.value_or(DefaultCaptionColour).toQColor();
    switch (d.kind) {
    case ControlKind::Panel: {
        auto *panel = new Panel(parent);
        panel->setBackColour(d.back.value_or(ColourRole::ButtonFace).toQColor());
        panel->setSingleBorder(d.singleBorder);
        return panel;
    }
    case ControlKind::Label:
    case ControlKind::LinkLabel: {
        Label *label = d.kind == ControlKind::LinkLabel ? new LinkLabel(parent) : new Label(parent);
        label->setText(QString::fromUtf8(d.caption));
        label->setBackColour(d.back.value_or(ColourRole::ButtonFace).toQColor());
        label->setForeColour(fore);
        label->setWordWrap(d.wraps);
        return label;
    }
    case ControlKind::Image: {
        auto *image = new Image(parent);
        image->setGeometry(d.place.toPixels());
        if (d.picture)
            image->setPicture(QPixmap(QString::fromLatin1(d.picture)));
        return image;
    }
    case ControlKind::Line: {
        auto *line = new Line(parent);
        // A line's place holds its two ends: (left, top) to (width, height).
        line->setEnds(QPoint(twipsToPixels(d.place.left), twipsToPixels(d.place.top)),
                      QPoint(twipsToPixels(d.place.width), twipsToPixels(d.place.height)));
        line->setColour(fore);
        return line;
    }
    case ControlKind::PictureButton: {
        auto *button = new PictureButton(parent);
        button->setText(QString::fromUtf8(d.caption));
        button->setBackColour(d.back.value_or(ColourRole::ButtonFace).toQColor());
        button->setCaptionColour(fore);
        if (d.picture)
            button->setPicture(PictureButton::loadPicture(QString::fromLatin1(d.picture)));
        if (d.pressedPicture)
            button->setPressedPicture(PictureButton::loadPicture(QString::fromLatin1(d.pressedPicture)));
        return button;
    }
    case ControlKind::OptionButton: {
        auto *option = new OptionButton(parent);
        option->setText(QString::fromUtf8(d.caption));
        option->setBackColour(d.back.value_or(ColourRole::ButtonFace).toQColor());
        option->setCaptionColour(fore);
        return option;
    }
    default:
        return nullptr;
    }
}

} // namespace

void Controls::build(const QList<ControlDesign> &table, QWidget *container, TimerScheduler *scheduler,
                     const SpecialFactory &special)
{
    for (const ControlDesign &d : table) {
        const QString name = QString::fromLatin1(d.name);
        if (d.kind == ControlKind::Timer) {
            m_objects.insert(name, new Timer(name, d.interval, d.enabled, container, scheduler));
            continue;
        }
        QWidget *widget = makeStandard(d, container);
        if (!widget && special)
            widget = special(d, container);
        Q_ASSERT_X(widget, "Controls::build", d.name);
        if (!widget)
            continue;
        applyCommonDesign(widget, d);
        if (d.kind == ControlKind::Image && !qobject_cast<Image *>(widget)->picture().isNull())
            widget->resize(qobject_cast<Image *>(widget)->picture().deviceIndependentSize().toSize());
        if (d.tab < 0)
            widget->setFocusPolicy(Qt::NoFocus);
        else
            m_tabPlaces.insert(name, d.tab);
        m_objects.insert(name, widget);
    }
    stack(table);
}

void Controls::stack(const QList<ControlDesign> &table) const
{
    // raise() puts a widget on top of its siblings, so raising from the
    // bottom of the stack upwards leaves the table's order.
    for (auto it = table.crbegin(); it != table.crend(); ++it)
        if (isWindowless(it->kind))
            if (QWidget *w = widget(QString::fromLatin1(it->name)))
                w->raise();
    for (auto it = table.crbegin(); it != table.crend(); ++it)
        if (!isWindowless(it->kind) && it->kind != ControlKind::Timer)
            if (QWidget *w = widget(QString::fromLatin1(it->name)))
                w->raise();
}

void Controls::applyTabOrder() const
{
    QList<QPair<int, QWidget *>> chain;
    for (auto it = m_tabPlaces.cbegin(); it != m_tabPlaces.cend(); ++it)
        if (QWidget *w = widget(it.key()))
            chain.append({it.value(), w});
    std::sort(chain.begin(), chain.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
}

QWidget *Controls::widget(const QString &name) const
{
    return qobject_cast<QWidget *>(object(name));
}

Timer *Controls::timer(const QString &name) const
{
    return qobject_cast<Timer *>(object(name));
}

void Controls::show(std::initializer_list<const char *> names) const
{
    for (const char *name : names)
        if (QWidget *w = widget(QString::fromLatin1(name)))
            w->show();
}

void Controls::hide(std::initializer_list<const char *> names) const
{
    for (const char *name : names)
        if (QWidget *w = widget(QString::fromLatin1(name)))
            w->hide();
}
