// StartingListsListModelEx: the entries of a Bluetooth packet.

#include "models/startinglistslistmodelex.h"

#include "athletes.pb.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "models/protobuftext.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Athlete;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::StartingList;

// Builds one entry per packet item, ties it to the current race and stores them together through
// importStartingLists. clearData is handed on as its replace argument, which deletes the race's
// entries first. True means that the stored count equals the number of items received.
bool StartingListsListModelEx::convertProtobufToStartingLists(
    const google::protobuf::RepeatedPtrField<protoVek3::StartingListItem> &items, bool clearData)
{
    using namespace ProtobufText;
    // Without a running race the entries get a null race.
    const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
    EntityList<StartingList> received;
    for (const protoVek3::StartingListItem &item : items) {
        auto entry = EntityPtr<StartingList>::create();
        entry->setidRace(race);
        entry->setidStartingList(key(item.has_id_starting_list(), item.id_starting_list()));
        // Plain numbers: one not sent is 0, and set.
        entry->setBibNumber(boost::optional<qint64>(item.bib_number()));
        entry->setRun(boost::optional<qint64>(item.run()));
        // The athlete is a new object holding only the key from the packet; no other athlete data
        // is filled in here.
        if (item.has_id_athlete())
            entry->setidAthlete(EntityPtr<Athlete>::create(text(item.id_athlete())));
        // Heat, lane, row index, start time and notes travel with their has_ flag, so a value not
        // sent can be told from a sent 0 or empty text.
        entry->setHeat(optionalNumber(item.has_heat(), item.heat()));
        entry->setLane(optionalNumber(item.has_lane(), item.lane()));
        entry->setRowIndex(optionalNumber(item.has_row_index(), item.row_index()));
        entry->setStartTime(optionalDateTime(item.has_start_time(), item.start_time()));
        entry->setNotes(optionalText(item.has_notes(), item.notes()));
        received.append(entry);
    }
    return importStartingLists(received, clearData,
                               "Wenlo::Vek3::UI::StartingListsListModelEx::convertProtobufToStartingLists")
        == received.size();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
