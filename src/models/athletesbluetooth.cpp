// AthletesListModelEx: the athletes of a Bluetooth packet.

#include "models/athleteslistmodelex.h"

#include "athletes.pb.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "models/protobuftext.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Athlete;
using Entities::EntityList;
using Entities::EntityPtr;

// Builds one Athlete per packet item and hands the list to importAthletes, which stores it and
// refreshes the model. clearData becomes its replace argument: with true, athletes of the race
// that the packet does not name are removed; with false they stay.
bool AthletesListModelEx::convertProtobufToAthletes(
    const google::protobuf::RepeatedPtrField<protoVek3::Athlete> &athletes, bool clearData)
{
    using namespace ProtobufText;
    const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
    EntityList<Athlete> received;
    for (const protoVek3::Athlete &item : athletes) {
        auto athlete = EntityPtr<Athlete>::create();
        athlete->setidRace(race);
        // Without a key the import matches it by bib or gives it a new one.
        athlete->setidAthlete(item.has_id_athlete() ? text(item.id_athlete()) : QString());
        athlete->setBibNumber(boost::optional<qint64>(item.bib_number()));
        // A protobuf getter returns a default for a field that was not sent, so each text goes
        // with its has_ flag to tell unset from sent.
        athlete->setSurname(optionalText(item.has_surname(), item.surname()));
        athlete->setName(optionalText(item.has_name(), item.name()));
        athlete->setAuxiliaryName(optionalText(item.has_auxiliary_name(), item.auxiliary_name()));
        athlete->setNation(optionalText(item.has_nation(), item.nation()));
        athlete->setSex(optionalText(item.has_sex(), item.sex()));
        athlete->setBirthDate(optionalText(item.has_birth_date(), item.birth_date()));
        athlete->setCategory(optionalText(item.has_category(), item.category()));
        // group_name is not an athlete's: it stays unset.
        athlete->setClub(optionalText(item.has_club(), item.club()));
        athlete->setCode(optionalText(item.has_code(), item.code()));
        athlete->setNotes(optionalText(item.has_notes(), item.notes()));
        received.append(athlete);
    }
    // importAthletes empties only its own copy of the list, so size() still counts the packet's
    // athletes. Its result starts at -1, which equals no size: with 3 received, only a result of 3
    // gives true.
    return importAthletes(received, clearData, "Wenlo::Vek3::UI::AthletesListModelEx::convertProtobufToAthletes")
        == received.size();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
