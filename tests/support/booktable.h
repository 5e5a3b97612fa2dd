#pragma once

#include <QString>

// The address book's table as the preparation step makes it (its one
// definition, tools/book.sql).
QString bookTableSql();
