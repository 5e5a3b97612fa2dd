#pragma once

// Builds the indexes that let the matcher try only the filters a request
// could match: each filter is keyed by its host, by one of its tokens, or
// by the domains of its domain= option, whichever the fewest filters share.

#include "filters/filterdata.h"

namespace filtering {

// Fills the store's four indexes from its own filters, and sets each
// filter's keyAt.
void fillIndexes(Store &store);

} // namespace filtering
