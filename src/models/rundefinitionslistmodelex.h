#pragma once
// Stand-in until the race preparation models land: the run definitions of the open
// race, loaded when it is made, with the business model's rows and
// invokables.
//
// Thread rules: those of the business list model.

#include "biz/rundefinitionslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class RunDefinitionsListModelEx : public Biz::RunDefinitionsListModel
{
    Q_OBJECT
public:
    explicit RunDefinitionsListModelEx(RunningRace *race, QObject *parent = nullptr);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
