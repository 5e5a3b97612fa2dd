#include "web/navigation.h"

#include "controls/combobox.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/picturebutton.h"
#include "controls/webview.h"
#include "controls/addresses.h"

Navigation::Navigation(const Controls &controls, QWidget *window)
    : QObject(window), m_window(window), m_web(controls.require<WebView>("Wweb")),
      m_cboURL(controls.require<ComboBox>("cboURL"))
{
    const auto onClick = [&](const char *name, void (Navigation::*handler)()) {
        connect(controls.require<PictureButton>(name), &QAbstractButton::clicked, this, handler);
    };
    onClick("cmdback", &Navigation::cmdback_Click);
    onClick("cmdforward", &Navigation::cmdforward_Click);
    onClick("cmdstop", &Navigation::cmdstop_Click);
    onClick("comstop", &Navigation::comstop_Click);
    onClick("cmdrefresh", &Navigation::cmdrefresh_Click);
    onClick("cmdhome", &Navigation::cmdhome_Click);
    onClick("cmdopen", &Navigation::cmdopen_Click);
    onClick("go", &Navigation::go_Click);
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
