#pragma once

#include "base/logging.h"

// What start-up does and when, in lcStartup: off unless switched on, for
// instance by QT_LOGGING_RULES="orvexa.startup.debug=true" (the start-up
// benchmark).

namespace StartupLog {
// Starts the clock; main() calls it first.
void begin();
// Logs how long the part since the last mark took, and the time since begin().
void mark(const char *part);
}
