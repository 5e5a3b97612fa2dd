#pragma once

// The request filters and their indexes in the index file, in the engine's
// compact binary form: the arena, the filters and the hash tables as they
// lie in memory, so that a read uses them in place. Index files on users'
// machines are in this form: a change to it needs a new index file version
// (BlockLists).

#include "filters/filterdata.h"

namespace filtering {

// The store's indexes must be built.
void writeStore(const Store &store, binaryio::Writer &out);
// Into an empty store, checking every offset and number; false for a
// damaged index, leaving the store half filled: the caller empties it.
bool readStore(binaryio::Reader &in, Store &store);

} // namespace filtering
