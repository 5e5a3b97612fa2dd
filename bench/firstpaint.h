#pragma once

#include <QEvent>
#include <QObject>
#include <cstdio>
#include <ctime>

// Prints one line to stderr at the first paint of any widget, with the
// processor time the process has used, for the start-up benchmark: install
// it on the application.
class FirstPaintReporter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr, "first-paint (cpu %.1f ms)\n", double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
