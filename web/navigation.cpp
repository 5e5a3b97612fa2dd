#include "web/navigation.h"

#include "controls/combobox.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/webview.h"
#include "controls/addresses.h"

Navigation::Navigation(const Controls &controls, QWidget *window)
    : QObject(window), m_window(window), m_web(controls.require<WebView>("Wweb")),
      m_cboURL(controls.require<ComboBox>("cboURL"))
{
    controls.onClick("cmdback", this, &Navigation::cmdback_Click);
    controls.onClick("cmdforward", this, &Navigation::cmdforward_Click);
    controls.onClick("cmdstop", this, &Navigation::cmdstop_Click);
    controls.onClick("comstop", this, &Navigation::comstop_Click);
    controls.onClick("cmdrefresh", this, &Navigation::cmdrefresh_Click);
    controls.onClick("cmdhome", this, &Navigation::cmdhome_Click);
    controls.onClick("cmdopen", this, &Navigation::cmdopen_Click);
    controls.onClick("go", this, &Navigation::go_Click);
    connect(m_cboURL, &ComboBox::keyDown, this, &Navigation::cboURL_KeyDown);
}

void Navigation::cmdback_Click() { m_web->GoBack(); }
void Navigation::cmdforward_Click() { m_web->GoForward(); }
void Navigation::cmdstop_Click() { m_web->Stop(); }
void Navigation::comstop_Click() { m_web->Stop(); }
void Navigation::cmdrefresh_Click() { m_web->Refresh(); }
void Navigation::cmdhome_Click() { m_web->Navigate(Addresses::Home); }

void Navigation::cmdopen_Click()
{
    // Cancel answers the empty string too, so it does the same as OK on an
    // empty field: nothing.
    const QString answer = Dialogs::input(m_window, QStringLiteral("Enter URL"), QStringLiteral("Go to URL"));
    if (answer.isEmpty())
        return;
    m_web->Navigate(answer);
}

void Navigation::go_Click()
{
    m_web->Navigate(m_cboURL->currentText());
}

void Navigation::cboURL_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == KeyCode::Enter)
        m_web->Navigate(m_cboURL->currentText());
}
