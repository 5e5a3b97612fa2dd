/*
 * Reads the table's SQL from the source tree, ending the test run on failure.
 */
#include "support/booktable.h"

#include <QFile>

QString bookTableSql()
{
    QFile file(QStringLiteral(ORVEXA_SOURCE_DIR "/tools/book.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}
