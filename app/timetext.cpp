#include "app/timetext.h"

namespace {
// Drops the time zone fields ("t", "tt", ...) of a time format, keeping
// quoted text as it stands, and the blanks that stood around them.
QString withoutTimeZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}
}

QString longTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}
