#include "app/displaymodes.h"

#include "controls/colours.h"
#include "controls/design.h"
#include "controls/label.h"
#include "controls/timer.h"
#include "controls/webview.h"

DisplayModes::DisplayModes(const Controls &controls) : QObject(controls.require<QWidget>("browser"))
{
    const auto w = [&](const char *name) { return controls.require<QWidget>(name); };
    m_window = w("browser");
    m_web = controls.require<WebView>("Wweb");
    m_textbox = w("textbox");
    m_timer3 = controls.require<Timer>("Timer3"), m_timer4 = controls.require<Timer>("Timer4");
    m_cmdback = w("cmdback"), m_cmdforward = w("cmdforward"), m_cmdstop = w("cmdstop"), m_cmdhome = w("cmdhome");
    m_cmdrefresh = w("cmdrefresh"), m_cmdopen = w("cmdopen"), m_cmdtime = w("cmdtime"), m_cmdexit = w("cmdexit");
    m_go = w("go"), m_comstop = w("comstop"), m_cboURL = w("cboURL"), m_address = w("address");
    m_credits = w("credits"), m_christian = w("christian"), m_label1 = w("label1");
    m_ovx0 = w("ovx0"), m_ovx1 = w("ovx1");
    m_site1 = w("site1"), m_list = w("list"), m_add = w("add"), m_getwebsite = w("getwebsite");
    m_prayerclick = w("prayerclick"), m_Label20 = w("Label20"), m_launch1 = w("launch1"), m_launch2 = w("launch2");
    m_Command1 = w("Command1"), m_Command2 = w("Command2"), m_Command3 = w("Command3");
    m_Command4 = w("Command4"), m_Command5 = w("Command5");
    m_Option1 = w("Option1"), m_Option2 = w("Option2"), m_Option3 = w("Option3"), m_Option4 = w("Option4");
    m_Option5 = w("Option5"), m_Option6 = w("Option6"), m_Option7 = w("Option7"), m_Option8 = w("Option8");

    connect(controls.require<Label>("launch2"), &Label::clicked, this, &DisplayModes::launch2_Click);
    connect(controls.require<Label>("launch1"), &Label::clicked, this, &DisplayModes::launch1_Click);
}

// The steps keep the design's order, which names some controls twice (and
// "Launch Webbrowser" twice on the way in); showing or hiding a control a
// second time changes nothing.

void DisplayModes::launch2_Click()
{
    Controls::hide({m_go, m_comstop, m_prayerclick, m_Label20, m_christian});
    m_web->setVisible(false);
    Controls::hide({m_cmdforward});
    m_timer3->setEnabled(false);
    m_timer4->setEnabled(false);
    Controls::hide({m_ovx0, m_ovx1, m_label1, m_Label20, m_cmdforward, m_cmdtime, m_cmdopen, m_cmdrefresh,
                    m_cmdexit, m_cmdback, m_cmdhome, m_cmdstop, m_list, m_add, m_launch2, m_site1, m_credits,
                    m_cboURL, m_address, m_getwebsite});
    Controls::show({m_Command1, m_Command2, m_Command3, m_Command5, m_Command4});
    m_textbox->setVisible(true);
    Controls::show({m_launch1});
    Controls::show({m_Option1, m_Option2, m_Option3, m_Option4, m_Option5, m_Option6, m_Option7, m_Option8});
    setBackColour(m_window, Colours::Blue.toQColor());
    Controls::show({m_launch1});
}

void DisplayModes::launch1_Click()
{
    Controls::hide({m_Command4});
    Controls::show({m_label1, m_Label20, m_christian, m_prayerclick});
    m_web->setVisible(true);
    Controls::show({m_cmdforward, m_cmdopen});
    m_timer3->setEnabled(true);
    m_timer4->setEnabled(true);
    Controls::show({m_ovx0, m_ovx1, m_cmdforward, m_cmdtime, m_cmdrefresh, m_cmdexit, m_cmdback, m_cmdhome,
                    m_cmdstop, m_go, m_comstop, m_list, m_add, m_launch2, m_site1, m_credits, m_cboURL,
                    m_getwebsite, m_address});
    Controls::hide({m_Command1, m_Command2, m_Command3, m_Command5, m_Command4});
    m_textbox->setVisible(false);
    Controls::hide({m_launch1});
    Controls::hide({m_Option1, m_Option2, m_Option3, m_Option4, m_Option5, m_Option6, m_Option7, m_Option8});
    setBackColour(m_window, Colours::White.toQColor());
    Controls::hide({m_launch1});
}
