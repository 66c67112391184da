#pragma once
// Stand-in until the race preparation models land: the group bib ranges of the open
// race, loaded when it is made, with the business model's rows and
// invokables.
//
// Thread rules: those of the business list model.

#include "biz/groupbibslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class GroupBibsListModelEx : public Biz::GroupBibsListModel
{
    Q_OBJECT
public:
    explicit GroupBibsListModelEx(RunningRace *race, QObject *parent = nullptr);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
