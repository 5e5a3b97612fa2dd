// The handlers of the three overlay panels and their openers: the address
// book, the website directory with its promotional links, and the prayers.
#include "app/browserwindow.h"

#include "controls/label.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "panels/addressbook.h"
#include "panels/addressbookdesign.h"
#include "panels/websitelist.h"
#include "web/addresses.h"
#include "web/webview.h"

#include <QCloseEvent>

// ---- Address book -----------------------------------------------------

void BrowserWindow::setUpAddressBook()
{
    m_controls.build(addressBookDesign(), m_controls.widget(QStringLiteral("addressbox")), m_options.scheduler,
                     &makeAddressBookControl);
    m_addressBook = new AddressBook(m_controls, this);
    connect(m_controls.get<Label>(QStringLiteral("Label20")), &Label::clicked, this, &BrowserWindow::Label20_Click);
    connect(m_controls.get<PictureButton>(QStringLiteral("Command12")), &QAbstractButton::clicked, this,
            &BrowserWindow::Command12_Click);
}

void BrowserWindow::Label20_Click()
{
    m_controls.show({"addressbox"});
}

void BrowserWindow::Command12_Click()
{
    // Hiding writes nothing: a pending change waits in the boxes.
    m_controls.hide({"addressbox"});
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    // A change that cannot be written keeps the window open with its text.
    if (!m_addressBook->writeBeforeClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
// ---- Website directory and promotional links --------------------------

void BrowserWindow::list_Click() { m_controls.show({"websitelist"}); }
void BrowserWindow::cancel_Click() { m_controls.hide({"websitelist"}); }

void BrowserWindow::site_Click(int link)
{
    m_web->Navigate(Addresses::site(link));
    m_controls.hide({"websitelist"});
}

void BrowserWindow::site_MouseMove(int link, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    WebsiteList::paint(m_controls, WebsiteList::hoverPaints(link));
}

void BrowserWindow::websitelist_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    WebsiteList::paint(m_controls, WebsiteList::backgroundPaints());
}

void BrowserWindow::Form_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    WebsiteList::paint(m_controls, WebsiteList::backgroundPaints());
}

void BrowserWindow::site1_Click()
{
    m_web->Navigate(Addresses::MoreTraffic);
    m_controls.hide({"prayers", "addressbox", "websitelist"});
}

void BrowserWindow::add_Click()
{
    m_web->Navigate(Addresses::AddSite);
    m_controls.hide({"prayers", "addressbox", "websitelist"});
}

void BrowserWindow::getwebsite_Click()
{
    m_web->Navigate(Addresses::WebDesign);
    m_controls.hide({"prayers", "addressbox", "websitelist"});
}

// ---- Prayers ----------------------------------------------------------

void BrowserWindow::prayerclick_Click() { m_controls.show({"prayers"}); }
void BrowserWindow::Close1_Click() { m_controls.hide({"prayers"}); }
