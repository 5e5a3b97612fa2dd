#pragma once

#include <QEvent>
#include <QObject>
#include <cstdio>

// Prints one line to stderr at the first paint of any widget, for the
// start-up benchmark: install it on the application.
class FirstPaintReporter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::fputs("first-paint\n", stderr);
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
