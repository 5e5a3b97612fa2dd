#pragma once

#include <QString>

// A fault in the program's own design (a table, a picture it ships): said
// in every build, and a debug build stops at it.
void reportDesignFault(const QString &fault);
