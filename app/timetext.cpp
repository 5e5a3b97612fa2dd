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
    // The format is looked up once per locale; the clock asks many times a second.
    static QLocale cachedLocale(QLocale::c());
    static QString cachedFormat;
    static bool cached = false;
    if (!cached || locale != cachedLocale) {
        cachedLocale = locale;
        cachedFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        cached = true;
    }
    return locale.toString(time, cachedFormat);
}
