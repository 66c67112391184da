#pragma once
// How a received list replaces the open race's rows of a table: in one
// transaction on the calling thread's connection, the old rows go, then each
// received row is stored in a savepoint of its own. A row the database
// refuses is logged and left out, the others stay; a failure that stops the
// import (the removal, the commit) rolls everything back, so the race keeps
// the rows it had. A bad or hostile list never leaves the race half-empty.
//
// A refusal by a trigger that rolls back the whole transaction (the race
// file's foreign-key triggers) cannot be undone alone: the import then starts
// again without that row.
//
// Thread rules: on the thread whose connection writes (the model's thread).

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NetImport
{
public:
    // removeOld (when given), then storeAt(0 .. count - 1). The number of
    // rows stored, or -1 (logged under function) when nothing changed.
    static int replace(const std::function<void()> &removeOld, int count, const std::function<void(int)> &storeAt,
                       const char *function);
    // Inside replace's storeAt: store in a savepoint of its own; a refusal is
    // logged under function and undone alone (false). When the refusal ended
    // the transaction, it throws, and replace leaves the row out.
    static bool storeOne(const std::function<void()> &store, const char *function);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
