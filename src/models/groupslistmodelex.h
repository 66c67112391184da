#pragma once

#include "biz/groupslistmodel.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

// Today the start groups model adds the exchange of two groups' order and the
// group of a bib and its laps, found by a plain scan of the loaded groups'
// bib ranges (no Riduzorev conversion, run folding or membership table yet).
class GroupsListModelEx : public Biz::GroupsListModel
{
    Q_OBJECT

public:
    using Biz::GroupsListModel::GroupsListModel;
    // The groups of the open race, of every run, with their bib ranges.
    explicit GroupsListModelEx(RunningRace *race, QObject *parent = nullptr);

    // Under the model mutex, has the service exchange the GroupIndex of the
    // two groups in the race database, then reloads the model. The service's
    // exceptions reach the caller.
    void swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2, const QVariant &idGroup2);

    // Any thread, under the model mutex. The index of the first group of run
    // (by GroupIndex) whose ranges hold bib; none without one.
    boost::optional<int> findGroupOfBib(const boost::optional<uint> &bib, uint run);
    // The laps of the bib's group in run, or of group groupNumber (1-based):
    // the group's TotalLaps when set and not 0, else defaultLaps; with no
    // group defaultLaps; 0 while the open race has no lapToBeStop, or when
    // neither bib nor group is given or the group does not exist.
    uint getTotalLaps(const boost::optional<uint> &bib, uint run, const boost::optional<uint> &groupNumber,
                      const boost::optional<uint> &defaultLaps);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
