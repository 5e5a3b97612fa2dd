#include "app/displaymodes.h"

#include "app/browserdesign.h"
#include "controls/colours.h"
#include "controls/label.h"
#include "controls/timer.h"

DisplayModes::DisplayModes(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_timer3(controls.require<Timer>("Timer3")), m_timer4(controls.require<Timer>("Timer4")),
      m_browser(controls.requireAll(namesIn(browserDesign(), Shown::InBrowser))),
      m_wordProcessor(controls.requireAll(namesIn(browserDesign(), Shown::InWordProcessor)))
{
    connect(controls.require<Label>("launch2"), &Label::clicked, this, &DisplayModes::launch2_Click);
    connect(controls.require<Label>("launch1"), &Label::clicked, this, &DisplayModes::launch1_Click);
}

void DisplayModes::splashStarting() { setMode(Mode::Splash); }
void DisplayModes::splashEnding() { setMode(Mode::Browser); }

void DisplayModes::setMode(Mode mode)
{
    if (std::exchange(m_mode, mode) != mode)
        emit modeChanged(mode);
}

// Nothing paints before a handler returns, so the order in which these
// show and hide their controls is not seen; the focus keeper moves the
// focus off a control hidden under it once the handler is done.

void DisplayModes::launch2_Click()
{
    Controls::hide(m_browser);
    m_timer3->setEnabled(false);
    m_timer4->setEnabled(false);
    Controls::show(m_wordProcessor);
    setBackColour(m_window, Colours::Blue.toQColor());
    // Off once their buttons are hidden, which then no longer hold the focus.
    setMode(Mode::WordProcessor);
}

void DisplayModes::launch1_Click()
{
    // The commands are on before their buttons show, so that the focus may
    // go to them.
    setMode(Mode::Browser);
    Controls::show(m_browser);
    m_timer3->setEnabled(true);
    m_timer4->setEnabled(true);
    Controls::hide(m_wordProcessor);
    setBackColour(m_window, Colours::White.toQColor());
}
