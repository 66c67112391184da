#pragma once
// Stand-in until the next-to computation lands: the next-to entries of the
// open race, and the worker that recomputes them on request ("CalcListThread"
// on the global pool). Today a computation reloads the stored entries.
//
// Thread rules: those of the business list model; refresh and closeThread
// from any thread (closeThread waits, processing the caller's events).

#include "biz/nexttoslistmodel.h"
#include "models/requestloop.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class NextTosListModelEx : public Biz::NextTosListModel
{
    Q_OBJECT
public:
    explicit NextTosListModelEx(RunningRace *race, QObject *parent = nullptr);
    ~NextTosListModelEx() override;

    // Asks for a computation; true.
    bool refresh() override;
    // Stops the worker and returns when it has ended.
    void closeThread();

private:
    RequestLoop m_worker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
