#pragma once

#include <QLoggingCategory>

// What start-up does and when: off unless switched on, for instance by
// QT_LOGGING_RULES="orvexa.startup.debug=true" (the start-up benchmark).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
