// GroupsListModelEx and GroupBibsListModelEx: the groups and ranges of a
// Bluetooth packet.

#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"

#include "athletes.pb.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/race.h"
#include "models/netimport.h"
#include "models/protobuftext.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Entities::Group;
using Entities::GroupBib;

// Only builds new range objects from the packet and touches no store or list, so it can run on the
// caller's thread before the work moves to the model's thread.
QVector<GroupBibsListModelEx::ReceivedRange>
GroupBibsListModelEx::readRanges(const google::protobuf::RepeatedPtrField<protoVek3::GroupBib> &bibs)
{
    using namespace ProtobufText;
    QVector<ReceivedRange> ranges;
    for (const protoVek3::GroupBib &bib : bibs) {
        ReceivedRange received;
        received.range = EntityPtr<GroupBib>::create();
        received.range->setidGroupBib(key(bib.has_id_group_bib(), bib.id_group_bib()));
        // The presence of the bib ends is not tested: protobuf returns a field's default when it
        // was not sent.
        received.range->setBibFrom(qint64(bib.bib_from()));
        received.range->setBibTo(qint64(bib.bib_to()));
        if (bib.has_id_group())
            received.idGroup = text(bib.id_group());
        ranges.append(received);
    }
    return ranges;
}

bool GroupBibsListModelEx::convertProtobufToGroupBibs(
    const google::protobuf::RepeatedPtrField<protoVek3::GroupBib> &bibs, const EntityPtr<Group> &group)
{
    const QVector<ReceivedRange> received = readRanges(bibs);
    bool complete = false;
    // The packet is already read at this point. The call blocks until the work is done, which the
    // references to local variables rely on.
    runOnModelThread([&] {
        // The null first argument means nothing is deleted beforehand. All ranges are stored in
        // one single step, so the expected count is 1, and the step's own result counts only when
        // that step was reported as stored.
        const int stored = NetImport::replace(nullptr, 1, [&](int) { complete = storeRanges(received, group); },
                                              "Wenlo::Vek3::UI::GroupBibsListModelEx::convertProtobufToGroupBibs");
        complete = complete && stored == 1;
        refresh();
    });
    return complete;
}

bool GroupsListModelEx::convertProtobufToGroups(const google::protobuf::RepeatedPtrField<protoVek3::Group> &groups,
                                                bool clearData, bool lastPacket)
{
    using namespace ProtobufText;
    const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
    QVector<ReceivedGroup> received;
    for (const protoVek3::Group &item : groups) {
        ReceivedGroup entry;
        entry.group = GroupPtr::create();
        entry.group->setidRace(race);
        entry.group->setidGroup(key(item.has_id_group(), item.id_group()));
        entry.group->setGroupIndex(qint64(item.group_index()));
        entry.group->setRun(qint64(item.run()));
        entry.group->setGroupName(optionalText(item.has_group_name(), item.group_name()));
        entry.group->setStartTime(optionalDateTime(item.has_start_time(), item.start_time()));
        // The flag arrives wrapped in a message of its own, hence value(). When it was not sent,
        // the new group keeps its initial value.
        if (item.has_is_start_group())
            entry.group->setIsStartGroup(item.is_start_group().value());
        entry.group->setTotalLaps(optionalNumber(item.has_total_laps(), item.total_laps()));
        entry.group->setHeader(optionalNumber(item.has_header(), item.header()));
        // The ranges stay beside their group, because importGroups stores them directly after it.
        entry.ranges = GroupBibsListModelEx::readRanges(item.bibs());
        received.append(entry);
    }
    const int complete = importGroups(received, clearData, "Wenlo::Vek3::UI::GroupsListModelEx::convertProtobufToGroups");
    // Refused groups do not stop the follow-ups, only an import that stopped (-1) does. Waiting
    // for the last packet spares redoing the ranking for each one.
    if (complete >= 0 && lastPacket)
        refreshDependents();
    // With three groups received and one refused, complete is 2: the follow-ups may run, but the
    // result is false. The -1 of a stopped import cannot equal a size.
    return complete == received.size();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
