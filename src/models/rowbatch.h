#pragma once
// While a received list is merged on the events model's thread, the rows it
// adds wait among the model's pending rows (the searches see them at once)
// and join the list and its views as one range when the merge ends, instead
// of one insertion signal per row.
//
// Thread rules: a batch belongs to the thread that opened it (the model's);
// other threads' writes are not held by it.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RowBatch
{
public:
    RowBatch();
    ~RowBatch();
    RowBatch(const RowBatch &) = delete;
    RowBatch &operator=(const RowBatch &) = delete;

    // Whether the calling thread has a batch open.
    static bool isOpen();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
