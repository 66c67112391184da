#pragma once
// Stand-in until the race preparation models land: the athletes of the open
// race, loaded when it is made, with the business model's rows and
// invokables.
//
// Thread rules: those of the business list model.

#include "biz/athleteslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class AthletesListModelEx : public Biz::AthletesListModel
{
    Q_OBJECT
public:
    explicit AthletesListModelEx(RunningRace *race, QObject *parent = nullptr);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
