#include "app/startuplog.h"

Q_LOGGING_CATEGORY(lcStartup, "orvexa.startup", QtWarningMsg)
