/*
 * Turns rows of a design table into live controls and finds them again by name. Controls::build
 * makes each row's control, gives widgets their shared settings and registers it; after the last
 * row it joins pictures lying at one place and raises everything into stacking order. Tab places
 * are gathered over all builds but link up only when applyTabOrder runs, so one chain can span
 * several tables. Look-ups go through the same register, and those made by require note each
 * failed name in m_missing.
 */
#include "controls/design.h"

#include "base/logging.h"
#include "controls/combobox.h"
#include "controls/designfault.h"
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
#include <algorithm>

std::optional<Colour> defaultBackColour(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Panel:
    case ControlKind::Label:
    case ControlKind::LinkLabel:
    case ControlKind::PictureButton:
    case ControlKind::OptionButton:
        return ColourRole::ButtonFace;
    case ControlKind::TextBox:
    case ControlKind::RichTextBox:
        return ColourRole::WindowBackground;
    default:
        // With no designed background either, applyCommonDesign then sets neither colour, so a
        // designed text colour on such a kind has no effect there.
        return std::nullopt;
    }
}

// stack() uses this split to keep these kinds beneath all the table's other controls.
bool isWindowless(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::LinkLabel || kind == ControlKind::Image
        || kind == ControlKind::Line;
}

void applyCommonDesign(QWidget *widget, const ControlDesign &d)
{
    widget->setObjectName(QString::fromLatin1(d.name));
    // A line already got its ends in makeStandard, and its width and height fields hold the second
    // end, not a size.
    if (d.kind != ControlKind::Line)
        widget->setGeometry(d.place.toPixels());
    widget->setFont(makeFont(d.font));
    if (d.tooltip)
        widget->setToolTip(QString::fromLatin1(d.tooltip));
    if (d.upArrow)
        widget->setCursor(Qt::UpArrowCursor);
    // The text colour is set only together with a background: the designed one first, then the
    // default of the kind.
    if (const std::optional<Colour> back = d.back ? d.back : defaultBackColour(d.kind)) {
        setBackColour(widget, back->toQColor());
        setForeColour(widget, d.fore.value_or(DefaultCaptionColour).toQColor());
    }
    if (d.accessibleName) {
        widget->setAccessibleName(QString::fromUtf8(d.accessibleName));
        // The edit field of an editable box is what takes the typing.
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(widget->accessibleName());
    }
    if (d.accessibleDescription)
        widget->setAccessibleDescription(QString::fromUtf8(d.accessibleDescription));
    // Needed for true as well: Qt keeps a child hidden if it is added to a container already on
    // screen, until it is shown explicitly.
    widget->setVisible(d.shown);
}

namespace {

QWidget *makeStandard(const ControlDesign &d, QWidget *parent)
{
    switch (d.kind) {
    case ControlKind::Panel: {
        auto *panel = new Panel(parent);
        panel->setSingleBorder(d.singleBorder);
        return panel;
    }
    case ControlKind::Label:
    case ControlKind::LinkLabel: {
        Label *label = d.kind == ControlKind::LinkLabel ? new LinkLabel(parent) : new Label(parent);
        label->setText(QString::fromUtf8(d.caption));
        label->setWordWrap(d.wraps);
        return label;
    }
    case ControlKind::Image: {
        auto *image = new Image(parent);
        image->setGeometry(d.place.toPixels());
        if (d.picture)
            image->setPicture(QPixmap::fromImage(readPicture(QString::fromLatin1(d.picture))));
        return image;
    }
    case ControlKind::Line: {
        auto *line = new Line(parent);
        // A line's place holds its two ends: (left, top) to (width, height).
        line->setEnds(QPoint(twipsToPixels(d.place.left), twipsToPixels(d.place.top)),
                      QPoint(twipsToPixels(d.place.width), twipsToPixels(d.place.height)));
        // Set here because a line has no default background, without which applyCommonDesign
        // passes over the text colour.
        line->setColour(d.fore.value_or(DefaultCaptionColour).toQColor());
        return line;
    }
    case ControlKind::PictureButton: {
        auto *button = new PictureButton(parent);
        button->setText(QString::fromUtf8(d.caption));
        // fromLatin1 turns a null pointer into a null string, so a row without pictures passes two
        // null strings.
        button->setPictureFiles(QString::fromLatin1(d.picture), QString::fromLatin1(d.pressedPicture));
        return button;
    }
    case ControlKind::OptionButton: {
        auto *option = new OptionButton(parent);
        option->setText(QString::fromUtf8(d.caption));
        return option;
    }
    case ControlKind::ComboBox:
        return new ComboBox(parent);
    default:
        // Not an error yet: build() takes null as the cue to ask the special factory.
        return nullptr;
    }
}

} // namespace

void Controls::build(const QList<ControlDesign> &table, QWidget *container, TimerScheduler *scheduler,
                     const SpecialFactory &special)
{
    for (const ControlDesign &d : table) {
        const QString name = QString::fromLatin1(d.name);
        // A timer has no look, place or focus, so it is only registered and skips every widget
        // step.
        if (d.kind == ControlKind::Timer) {
            insert(name, new Timer(name, d.interval, d.enabled, container, scheduler));
            continue;
        }
        QWidget *widget = makeStandard(d, container);
        if (!widget && special)
            widget = special(d, container);
        if (!widget) {
            reportDesignFault(QStringLiteral("control %1 of kind %2 cannot be built here")
                                  .arg(name)
                                  .arg(int(d.kind)));
            // Where the report returns, the row is left out of the register, so a later require()
            // of its name fails too.
            continue;
        }
        applyCommonDesign(widget, d);
        // Fitting has to wait for applyCommonDesign, which sets the image's geometry.
        if (auto *image = qobject_cast<Image *>(widget))
            image->fitPicture();
        // NoFocus shuts out mouse clicks as well as the Tab key. Place 0 is a real place; only
        // negative numbers opt out.
        if (d.tab < 0)
            widget->setFocusPolicy(Qt::NoFocus);
        else
            m_tabPlaces.insert(name, d.tab);
        insert(name, widget);
    }
    // Sharing comes first because stack() raises the surface each image has ended up with.
    shareImagePlaces(table);
    stack(table);
}

// Only images of the given table are compared. With A, B and C at one place, B joins C first and
// then A joins B, its nearest match. With fewer than two images the signed index starts below zero
// and the loop does not run.
void Controls::shareImagePlaces(const QList<ControlDesign> &table) const
{
    QList<Image *> images; // in table order, the top one first
    for (const ControlDesign &d : table)
        if (auto *image = qobject_cast<Image *>(widget(QString::fromLatin1(d.name))))
            images.append(image);
    // From the bottom up, each picture joins the nearest one beneath it at
    // exactly its place, so a shared surface lists its pictures top first.
    for (qsizetype i = images.size() - 2; i >= 0; --i) {
        // Geometry is relative to the parent, so equal rectangles mean the same place only under
        // one parent.
        const auto beneath = std::find_if(images.cbegin() + i + 1, images.cend(), [image = images[i]](Image *other) {
            return other->surface()->parentWidget() == image->surface()->parentWidget()
                && other->geometry() == image->geometry();
        });
        if (beneath != images.cend())
            images[i]->shareSurface(*beneath);
    }
}

// Null passes through as null, which lets stack() test the result once.
QWidget *Controls::drawn(QWidget *control)
{
    if (auto *image = qobject_cast<Image *>(control))
        return image->surface();
    return control;
}

void Controls::stack(const QList<ControlDesign> &table) const
{
    // raise() puts a widget on top of its siblings, so raising from the
    // bottom of the stack upwards leaves the table's order.
    for (auto it = table.crbegin(); it != table.crend(); ++it)
        if (isWindowless(it->kind))
            if (QWidget *w = drawn(widget(QString::fromLatin1(it->name))))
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
    // The hash yields names in no fixed order, and setTabOrder must be called along the chain from
    // front to back. Gaps are harmless: places 0, 5, 9 link 0 to 5 and 5 to 9. Controls with equal
    // places come in no defined order.
    std::sort(chain.begin(), chain.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
}

// Null for an unknown name and also for a timer, which is registered but is no widget.
QWidget *Controls::widget(const QString &name) const
{
    return qobject_cast<QWidget *>(object(name));
}

Timer *Controls::timer(const QString &name) const
{
    return qobject_cast<Timer *>(object(name));
}

// The object name must be set beforehand; renaming the control later does not change its entry.
void Controls::add(QObject *control)
{
    insert(control->objectName(), control);
}

void Controls::insert(const QString &name, QObject *control)
{
    // A second control of a name would leave the first unreachable.
    if (m_objects.contains(name))
        reportDesignFault(QStringLiteral("two controls named %1").arg(name));
    // Where the report returns, the newer control takes over the name.
    m_objects.insert(name, control);
}


ControlList Controls::requireAll(std::initializer_list<const char *> names) const
{
    return requireAll(QList<const char *>(names));
}

// Names that fail are left out, so the list holds no null but may be shorter than the names, and
// positions need not match.
ControlList Controls::requireAll(const QList<const char *> &names) const
{
    ControlList controls;
    for (const char *name : names)
        if (QWidget *w = require<QWidget>(name))
            controls.append(w);
    return controls;
}

// Const because require() is, hence the mutable list. The name is stored before the assertion can
// stop the program, and again on each repeated failure.
void Controls::reportMissing(const char *name, const char *kind) const
{
    m_missing.append(QString::fromLatin1(name));
    qCCritical(lcDesign, "no control %s of kind %s", name, kind);
    Q_ASSERT_X(false, "Controls::require", name);
}

void Controls::show(const ControlList &controls)
{
    for (QWidget *w : controls)
        w->show();
}

void Controls::hide(const ControlList &controls)
{
    for (QWidget *w : controls)
        w->hide();
}

// One common bit is enough: modes 5 (InBrowser and AfterSplash) matches mode 1 and mode 4 but not
// 2, and modes 0 matches nothing. The result holds the table's own pointers, not copies of the
// text.
QList<const char *> namesIn(const QList<ControlDesign> &table, unsigned mode)
{
    QList<const char *> names;
    for (const ControlDesign &d : table)
        if (d.modes & mode)
            names << d.name;
    return names;
}
