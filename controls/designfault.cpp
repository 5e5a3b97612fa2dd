#include "controls/designfault.h"

#include <QtGlobal>

void reportDesignFault(const QString &fault)
{
    qCritical("%s", qPrintable(fault));
    Q_ASSERT_X(false, "design", qPrintable(fault));
}
