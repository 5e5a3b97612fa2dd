/*
 * Logs the fault before asserting, so an aborting build still records it.
 */
#include "controls/designfault.h"

#include "base/logging.h"

void reportDesignFault(const QString &fault)
{
    qCCritical(lcDesign, "%s", qPrintable(fault));
    Q_ASSERT_X(false, "design", qPrintable(fault));
}
