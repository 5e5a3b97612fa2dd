// The two display modes: browser and word processor. Each switch shows the
// controls of one mode, hides those of the other, turns the logo blink on
// or off and sets the window's background.
#include "app/browserwindow.h"

#include "controls/timer.h"
#include "editor/richtextbox.h"
#include "web/webview.h"

void BrowserWindow::launch2_Click()
{
    m_controls.hide({"go", "comstop", "prayerclick", "Label20", "christian"});
    m_web->setVisible(false);
    m_controls.hide({"cmdforward"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(false);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(false);
    m_controls.hide({"ovx0", "ovx1", "label1", "Label20", "cmdforward", "cmdtime", "cmdopen", "cmdrefresh", "cmdexit",
                     "cmdback", "cmdhome", "cmdstop", "list", "add", "launch2", "site1", "credits", "cboURL",
                     "address", "getwebsite"});
    m_controls.show({"Command1", "Command2", "Command3", "Command5", "Command4"});
    m_textbox->setVisible(true);
    m_controls.show({"launch1"});
    m_controls.show({"Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7", "Option8"});
    setBackColour(Colours::Blue.toQColor());
    m_controls.show({"launch1"});
}

void BrowserWindow::launch1_Click()
{
    m_controls.hide({"Command4"});
    m_controls.show({"label1", "Label20", "christian", "prayerclick"});
    m_web->setVisible(true);
    m_controls.show({"cmdforward", "cmdopen"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(true);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(true);
    m_controls.show({"ovx0", "ovx1", "cmdforward", "cmdtime", "cmdrefresh", "cmdexit", "cmdback", "cmdhome", "cmdstop",
                     "go", "comstop", "list", "add", "launch2", "site1", "credits", "cboURL", "getwebsite", "address"});
    m_controls.hide({"Command1", "Command2", "Command3", "Command5", "Command4"});
    m_textbox->setVisible(false);
    m_controls.hide({"launch1"});
    m_controls.hide({"Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Option7", "Option8"});
    setBackColour(Colours::White.toQColor());
    m_controls.hide({"launch1"});
}
