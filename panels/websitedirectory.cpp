/*
 * Turns clicks, pointer moves and key presses into three effects: the web view navigates, panels
 * show or hide, and links change colour. Moves and arrow keys both end in paint(), fed by the
 * lists of WebsiteList, so the two light links by the same rule. m_links is indexed by link number
 * less FirstLink, while m_keyOrder holds link numbers and m_keyLink is a position in m_keyOrder.
 * The constructor therefore fills m_links first and derives m_keyOrder from it.
 */
#include "panels/websitedirectory.h"

#include "controls/colours.h"
#include "controls/design.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/webview.h"
#include "panels/websitelistdesign.h"
#include "controls/addresses.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

WebsiteDirectory::WebsiteDirectory(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_web(controls.require<WebView>("Wweb")), m_websitelist(controls.require<Panel>("websitelist")),
      m_panels(controls.requireAll({"prayers", "addressbox", "websitelist"})),
      m_cancel(controls.require<QAbstractButton>("cancel"))
{
    connect(controls.require<Label>("list"), &Label::clicked, this, &WebsiteDirectory::list_Click);
    controls.onClick("cancel", this, &WebsiteDirectory::cancel_Click);
    connect(controls.require<Label>("site1"), &Label::clicked, this, &WebsiteDirectory::site1_Click);
    connect(controls.require<Label>("add"), &Label::clicked, this, &WebsiteDirectory::add_Click);
    connect(controls.require<Label>("getwebsite"), &Label::clicked, this, &WebsiteDirectory::getwebsite_Click);

    // Only the links and the panel's background track the pointer; the
    // headings, "Close" and the lines take moves without effect.
    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n) {
        // Appending in rising order puts link n at m_links[n - FirstLink], site3 at 0 and site25
        // at 22; the other methods rely on it.
        auto *link = controls.require<Label>(qPrintable(WebsiteList::linkName(n)));
        m_links.append(link);
        link->setMouseMoveHandled(true);
        connect(link, &Label::clicked, this, [this, n] { site_Click(n); });
        connect(link, &Label::mouseMove, this,
                [this, n](Qt::MouseButtons b, Qt::KeyboardModifiers s, QPoint p) { site_MouseMove(n, b, s, p); });
    }
    auto *panel = static_cast<Panel *>(m_websitelist);
    panel->setMouseMoveHandled(true);
    connect(panel, &Panel::mouseMove, this, &WebsiteDirectory::websitelist_MouseMove);
    panel->setCancelButton(static_cast<QAbstractButton *>(m_cancel));

    // The directory reads as it is laid out: the title, then each column's
    // heading and its links from the top, the lines between the columns
    // telling them apart; "Close" last.
    QList<int> columnEdges;
    for (const char *line : {"Line1", "Line2"})
        columnEdges << controls.require<QWidget>(line)->x();
    // A control's column is the number of lines at or left of its x. In the design table's units
    // the lines stand at 2760 and 6360, so site4 at 360 is in column 0, site6 at 3240 in 1 and
    // site9 at 6480 in 2.
    const auto column = [&](const QWidget *w) {
        return int(std::count_if(columnEdges.cbegin(), columnEdges.cend(), [w](int x) { return w->x() >= x; }));
    };
    QList<QWidget *> columnControls = controls.requireAll({"prayer", "Familysite", "biblesites"});
    for (Label *link : std::as_const(m_links))
        columnControls << link;
    // Pairs compare by column first, then by height. The sort is stable and the headings were put
    // in first, so a heading stays before a link of equal place.
    std::stable_sort(columnControls.begin(), columnControls.end(), [&](const QWidget *a, const QWidget *b) {
        return std::pair(column(a), a->y()) < std::pair(column(b), b->y());
    });
    // The headings are not in m_links, so indexOf gives -1 and they are left out of the key order.
    for (QWidget *w : std::as_const(columnControls))
        if (const auto n = m_links.indexOf(qobject_cast<Label *>(w)); n >= 0)
            m_keyOrder << WebsiteList::FirstLink + int(n);
    panel->setReadingOrder(QList<QWidget *>{controls.require<QWidget>("logo1")} + columnControls
                           + QList<QWidget *>{m_cancel});
    // Keys go to the focused button, so the arrows are caught there before it handles them; the
    // panel's filter is for its hide event.
    m_cancel->installEventFilter(this);
    m_websitelist->installEventFilter(this);

    // A move over a child stops at that child, so only moves over the
    // window's own background reach the window.
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);
}

bool WebsiteDirectory::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here; the button sees only the key presses that linkKey turns
    // down.
    if (watched == m_cancel && event->type() == QEvent::KeyPress && linkKey(static_cast<QKeyEvent *>(event)))
        return true;
    // Each opening starts with no link lit by the keys.
    if (watched == m_websitelist && event->type() == QEvent::Hide)
        setKeyLink(-1);
    if (watched == m_window && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        Form_MouseMove(move->buttons(), move->modifiers(), move->position().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

void WebsiteDirectory::list_Click() { m_websitelist->show(); }
void WebsiteDirectory::cancel_Click() { m_websitelist->hide(); }

void WebsiteDirectory::site_Click(int link)
{
    m_web->Navigate(Addresses::site(link));
    m_websitelist->hide();
}

void WebsiteDirectory::site_MouseMove(int link, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    paint(WebsiteList::hoverPaints(link));
}

void WebsiteDirectory::websitelist_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    paint(WebsiteList::backgroundPaints());
}

void WebsiteDirectory::Form_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    paint(WebsiteList::backgroundPaints());
}

void WebsiteDirectory::site1_Click()
{
    m_web->Navigate(Addresses::MoreTraffic);
    closePanels();
}

void WebsiteDirectory::add_Click()
{
    m_web->Navigate(Addresses::AddSite);
    closePanels();
}

void WebsiteDirectory::getwebsite_Click()
{
    m_web->Navigate(Addresses::WebDesign);
    closePanels();
}

void WebsiteDirectory::paint(const QList<WebsiteList::Paint> &paints) const
{
    // Only the text colour changes; an unchanged colour repaints nothing.
    for (const WebsiteList::Paint &p : paints)
        setForeColour(m_links[p.link - WebsiteList::FirstLink],
                      (p.highlighted ? Colours::Yellow : Colours::White).toQColor());
}

bool WebsiteDirectory::linkKey(const QKeyEvent *event)
{
    // Keypad arrows and the keypad's Enter carry KeypadModifier, so it is masked out; with Shift,
    // Ctrl or Alt held the key is left to the button.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        // From no link, Down lights the first and Up the last. After that they stop at the ends,
        // index 22 and 0 for the 23 links, without wrapping.
        setKeyLink(m_keyLink < 0 ? 0 : std::min(m_keyLink + 1, int(m_keyOrder.size()) - 1));
        return true;
    case Qt::Key_Up:
        setKeyLink(m_keyLink < 0 ? int(m_keyOrder.size()) - 1 : std::max(m_keyLink - 1, 0));
        return true;
    // With a link lit, the repeats of a held Return are swallowed without opening it; only a fresh
    // press navigates.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no link lit, Return is the focused "Close"'s own.
        if (m_keyLink < 0 || event->isAutoRepeat())
            return m_keyLink >= 0;
        // This hides the panel, and its hide event comes back through eventFilter to reset
        // m_keyLink to -1.
        site_Click(m_keyOrder.at(m_keyLink));
        return true;
    default:
        return false;
    }
}

void WebsiteDirectory::setKeyLink(int index)
{
    // The old mark goes first, while m_keyLink still tells which label has it.
    if (m_keyLink >= 0)
        m_links[m_keyOrder.at(m_keyLink) - WebsiteList::FirstLink]->setKeyCurrent(false);
    m_keyLink = index;
    if (index < 0)
        return;
    const int link = m_keyOrder.at(index);
    // As with the pointer, a step up from link 20 to 19 repaints 3 to 19 and leaves 20 yellow.
    paint(WebsiteList::hoverPaints(link));
    m_links[link - WebsiteList::FirstLink]->setKeyCurrent(true);
}

void WebsiteDirectory::closePanels() const
{
    Controls::hide(m_panels);
}
