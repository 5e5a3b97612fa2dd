#pragma once

#include <QLocale>
#include <QTime>

// The time of day in the locale's long time format, without the time zone
// that Qt's long format adds: "3:07:45 PM" or "15:07:45".
QString longTimeText(const QTime &time, const QLocale &locale = QLocale::system());
