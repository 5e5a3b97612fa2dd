#include "panels/websitedirectory.h"

#include "controls/colours.h"
#include "controls/design.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/webview.h"
#include "panels/websitelistdesign.h"
#include "controls/addresses.h"

#include <QMouseEvent>

WebsiteDirectory::WebsiteDirectory(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_web(controls.require<WebView>("Wweb")), m_websitelist(controls.require<Panel>("websitelist")),
      m_panels(controls.requireAll({"prayers", "addressbox", "websitelist"}))
{
    connect(controls.require<Label>("list"), &Label::clicked, this, &WebsiteDirectory::list_Click);
    controls.onClick("cancel", this, &WebsiteDirectory::cancel_Click);
    connect(controls.require<Label>("site1"), &Label::clicked, this, &WebsiteDirectory::site1_Click);
    connect(controls.require<Label>("add"), &Label::clicked, this, &WebsiteDirectory::add_Click);
    connect(controls.require<Label>("getwebsite"), &Label::clicked, this, &WebsiteDirectory::getwebsite_Click);

    // Only the links and the panel's background track the pointer; the
    // headings, "Close" and the lines take moves without effect.
    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n) {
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

    // A move over a child stops at that child, so only moves over the
    // window's own background reach the window.
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);
}

bool WebsiteDirectory::eventFilter(QObject *watched, QEvent *event)
{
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

void WebsiteDirectory::closePanels() const
{
    Controls::hide(m_panels);
}
