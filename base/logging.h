#pragma once

#include <QLoggingCategory>

// What the program says on standard error, by area. A warning is meant for
// the user who started the program from a terminal; QT_LOGGING_RULES turns
// an area's debug output on (orvexa.startup for the start-up benchmark).
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // orvexa.app: the window, start pages, addresses handed over
Q_DECLARE_LOGGING_CATEGORY(lcDesign)   // orvexa.design: faults in the program's own design tables
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // orvexa.startup: what start-up does and when
Q_DECLARE_LOGGING_CATEGORY(lcSession)  // orvexa.session: the open pages kept for after a crash
Q_DECLARE_LOGGING_CATEGORY(lcWeb)      // orvexa.web: the web engine, its profile, page spelling
Q_DECLARE_LOGGING_CATEGORY(lcFilters)  // orvexa.filters: the blocker's lists and index
Q_DECLARE_LOGGING_CATEGORY(lcFamily)   // orvexa.family: the family's level and the administrator's policy
Q_DECLARE_LOGGING_CATEGORY(lcSpelling) // orvexa.spelling: the word processor's spell checker

namespace Logging {
// From now on a warning of the program's own areas reaches standard error
// as one line, "<program name>: <message>"; everything else as Qt prints it.
void install();
}
