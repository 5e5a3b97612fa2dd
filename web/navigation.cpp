// The navigation commands: the toolbar and the address box drive the web view.
#include "app/browserwindow.h"

#include "controls/dialogs.h"
#include "web/addresses.h"
#include "web/webview.h"

#include "controls/combobox.h"

void BrowserWindow::cmdback_Click() { m_web->GoBack(); }
void BrowserWindow::cmdforward_Click() { m_web->GoForward(); }
void BrowserWindow::cmdstop_Click() { m_web->Stop(); }
void BrowserWindow::comstop_Click() { m_web->Stop(); }
void BrowserWindow::cmdrefresh_Click() { m_web->Refresh(); }
void BrowserWindow::cmdhome_Click() { m_web->Navigate(Addresses::Home); }

void BrowserWindow::cmdopen_Click()
{
    const QString answer = Dialogs::input(this, QStringLiteral("Enter URL"), QStringLiteral("Go to URL"));
    if (answer.isEmpty())
        return;
    m_web->Navigate(answer);
}

void BrowserWindow::go_Click()
{
    m_web->Navigate(m_cboURL->currentText());
}

void BrowserWindow::cboURL_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == KeyCode::Enter)
        m_web->Navigate(m_cboURL->currentText());
}
