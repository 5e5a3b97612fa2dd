/*
 * Defines the log areas and, once install() has run, prints their warnings and critical messages
 * itself, passing everything else to the handler that was there before.
 */
#include "base/logging.h"

#include "base/program.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "orvexa.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesign, "orvexa.design", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartup, "orvexa.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "orvexa.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "orvexa.web", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFilters, "orvexa.filters", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFamily, "orvexa.family", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSpelling, "orvexa.spelling", QtInfoMsg)

namespace {

QtMessageHandler qtHandler = nullptr;

bool ours(const char *category)
{
    // The 7 counts the dot, so a category "orvexa2.app" does not match.
    return category && qstrncmp(category, "orvexa.", 7) == 0;
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && ours(context.category)) {
        std::fprintf(stderr, "%s: %s\n", Program::Name, qPrintable(message));
        std::fflush(stderr);
        return;
    }
    qtHandler(type, context, message);
}

}

void Logging::install()
{
    // Installing twice would store handle() as its own fallback, and the passing on would then
    // recurse without end.
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(handle);
}
