#pragma once

#include <QLoggingCategory>

// What start-up does and when: off unless switched on, for instance by
// QT_LOGGING_RULES="orvexa.startup.debug=true" (the start-up benchmark).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace StartupLog {
// Starts the clock; main() calls it first.
void begin();
// Logs how long the part since the last mark took, and the time since begin().
void mark(const char *part);
}
