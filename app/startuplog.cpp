#include "app/startuplog.h"

#include <QElapsedTimer>

Q_LOGGING_CATEGORY(lcStartup, "orvexa.startup", QtWarningMsg)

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
    if (!lcStartup().isDebugEnabled() || !sinceMain.isValid())
        return;
    const qint64 now = sinceMain.nsecsElapsed();
    qCDebug(lcStartup, "%s: %.1f ms (%.1f ms since main)", part, double(now - last) / 1e6, double(now) / 1e6);
    last = now;
}
