#pragma once

#include "controls/colours.h"
#include "controls/fonts.h"
#include "controls/twips.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;
class Timer;
class TimerScheduler;


enum class ControlKind {
    Panel,
    Label,
    LinkLabel,
    Image,
    Line,
    PictureButton,
    OptionButton,
    TextBox,
    ComboBox,
    WebView,
    RichTextBox,
    Navigator,
    Timer,
};

// The window's display modes, as sets a control belongs to.
namespace Shown {
enum : unsigned {
    InBrowser = 1,       // shown in browser mode, hidden in word processor mode
    InWordProcessor = 2, // the reverse
    AfterSplash = 4,     // hidden while the splash shows, shown when it ends
};
}

// One row of a design table: everything the design fixes about a control.
struct ControlDesign
{
    const char *name;
    ControlKind kind;
    Twips place{};
    const char *caption = "";
    FontDesign font = DefaultFont;
    std::optional<Colour> back{};
    std::optional<Colour> fore{};
    bool shown = true;
    int tab = -1;                 // place in the window's tab order; -1: takes no focus
    const char *tooltip = nullptr;
    bool upArrow = false;         // the up-arrow mouse pointer
    const char *picture = nullptr;
    const char *pressedPicture = nullptr;
    int interval = 0;             // timers, in milliseconds
    bool enabled = false;         // timers: on when the window is created
    bool singleBorder = false;    // panels
    bool wraps = true;            // labels: a label sized to its caption keeps one line
    // What a screen reader calls a control whose caption does not say what
    // it is: a picture, a box, a one-letter button. Captions speak for the rest.
    const char *accessibleName = nullptr;
    // What a screen reader adds to the name where two controls read alike.
    const char *accessibleDescription = nullptr;
    unsigned modes = 0;           // Shown:: flags; 0 for controls the modes leave alone
};

// The names of a table's controls that belong to a mode set, in table order.
QList<const char *> namesIn(const QList<ControlDesign> &table, unsigned mode);

// The default colour of a caption without a designed one.
inline constexpr Colour DefaultCaptionColour = ColourRole::ButtonText;

// Controls resolved once, to be shown or hidden together.
using ControlList = QList<QWidget *>;

// Builds the controls of design tables and finds them again by name.
class Controls
{
public:
    // Makes the controls of kinds that belong to a subsystem (web view,
    // editor, navigator, ...); returns nullptr where it has none.
    using SpecialFactory = std::function<QWidget *(const ControlDesign &, QWidget *parent)>;

    // Builds every row of the table inside the container, in the table's
    // order, which is the stacking order (first on top), and registers it.
    void build(const QList<ControlDesign> &table, QWidget *container, TimerScheduler *scheduler,
               const SpecialFactory &special = {});
    // Registers a control made elsewhere (the window itself).
    void add(QObject *control);

    // Stacks the container's controls of a table: windowed controls in
    // table order above every label, image and line, which keep table order
    // among themselves.
    void stack(const QList<ControlDesign> &table) const;
    // Pictures that take turns at one place are drawn by one surface.
    void shareImagePlaces(const QList<ControlDesign> &table) const;

    // Chains the focus through every registered control that has a tab place.
    void applyTabOrder() const;

    // A control that the caller cannot do without, resolved once when the
    // caller is made. An unknown name or a control of another kind stops a
    // debug build at once, and is kept in missing() for the tests of every
    // build.
    template<typename T>
    T *require(const char *name) const
    {
        T *control = qobject_cast<T *>(object(QString::fromLatin1(name)));
        if (!control)
            reportMissing(name, T::staticMetaObject.className());
        return control;
    }
    ControlList requireAll(std::initializer_list<const char *> names) const;
    ControlList requireAll(const QList<const char *> &names) const;
    // The click of the named button, to the receiver's handler; the button
    // is required as above.
    template<typename R>
    void onClick(const char *name, R *receiver, void (R::*handler)()) const
    {
        if (auto *button = require<QAbstractButton>(name))
            QObject::connect(button, &QAbstractButton::clicked, receiver, handler);
    }
    // Every name asked for that named no control of the kind asked for.
    const QStringList &missing() const { return m_missing; }

    // Look-ups that may fail, for tools and tests.
    QObject *object(const QString &name) const { return m_objects.value(name); }
    QWidget *widget(const QString &name) const;
    Timer *timer(const QString &name) const;
    template<typename T>
    T *get(const QString &name) const { return qobject_cast<T *>(object(name)); }

    const QHash<QString, int> &tabPlaces() const { return m_tabPlaces; }

    static void show(const ControlList &controls);
    static void hide(const ControlList &controls);
    // The widget that draws the control where the container shows it: the
    // control itself, or a picture's surface.
    static QWidget *drawn(QWidget *control);

private:
    void reportMissing(const char *name, const char *kind) const;
    void insert(const QString &name, QObject *control);

    QHash<QString, QObject *> m_objects;
    QHash<QString, int> m_tabPlaces;
    mutable QStringList m_missing;
};

// Applies what every widget of the design shares: name, geometry, font,
// tooltip, pointer and shown state. Kind-specific settings are left to the
// caller.
void applyCommonDesign(QWidget *widget, const ControlDesign &design);

// The background of a kind of control without a designed one; none for the
// kinds that paint no background of their own.
std::optional<Colour> defaultBackColour(ControlKind kind);

// Kinds drawn on their container's own surface rather than in windows of
// their own.
bool isWindowless(ControlKind kind);
