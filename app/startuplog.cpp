/*
 * Times start-up part by part: begin() sets the zero point, and each mark() that logs becomes the
 * start of the next part.
 */
#include "app/startuplog.h"

#include <QElapsedTimer>

#include <ctime>

namespace {
QElapsedTimer sinceMain;
qint64 last = 0;
}

void StartupLog::begin()
{
    sinceMain.start();
    last = 0;
}

void StartupLog::mark(const char *part)
{
    // Without begin() the timer is invalid, so nothing is logged.
    if (!lcStartup().isDebugEnabled() || !sinceMain.isValid())
        return;
    const qint64 now = sinceMain.nsecsElapsed();
    // The processor time of all threads since the process began, loading included.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    qCDebug(lcStartup, "%s: %.1f ms (%.1f ms since main; cpu %.1f ms)", part, double(now - last) / 1e6,
            double(now) / 1e6, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
    last = now;
}
