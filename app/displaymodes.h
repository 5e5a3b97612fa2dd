#pragma once

#include "controls/design.h"

#include <QObject>

class Timer;
class QWidget;

// The two display modes. Each switch shows the controls of one mode, hides
// those of the other, turns the logo blink on or off and sets the window's
// background. An open panel stays as it is. The splash comes before both.
class DisplayModes : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Splash, Browser, WordProcessor };
    Q_ENUM(Mode)

    explicit DisplayModes(const Controls &controls);

    Mode mode() const { return m_mode; }

signals:
    void modeChanged(DisplayModes::Mode mode);

public slots:
    // The splash hides browser mode's controls; then it shows them again.
    void splashStarting();
    void splashEnding();

private slots:
    void launch2_Click();
    void launch1_Click();

private:
    void setMode(Mode mode);

    QWidget *m_window;
    Timer *m_timer3, *m_timer4;
    // Each mode's controls, from the design.
    ControlList m_browser, m_wordProcessor;
    // The design's first state, under the splash panel, until the splash
    // hides the controls.
    Mode m_mode = Mode::Browser;
};
