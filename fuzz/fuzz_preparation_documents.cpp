// The elements of received "Athletes", "StartingLists", "Groups" and
// "GroupBibs" documents, read as the list models read them. Holds for any
// text: every key read is a canonical UUID; a group is read exactly from an
// object with "Run" and "GroupIndex", a range exactly from one with "BibFrom"
// and "BibTo"; an athlete or entry written again reads back the same.

#include "fuzzsupport.h"

#include "app/jsontext.h"

#include "entities/athlete.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/startinglist.h"
#include "models/athleteslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using DravoFuzz::require;
using UI::AthletesListModelEx;
using UI::GroupBibsListModelEx;
using UI::GroupsListModelEx;
using UI::StartingListsListModelEx;

namespace {

bool canonical(const QString &key)
{
    return QUuid(key).toString(QUuid::WithoutBraces) == key;
}

bool present(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isNull() && !value.isUndefined();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Through the reader the links use: it refuses what Qt's parser mishandles.
    const QJsonDocument document = Wenlo::Vek3::UI::JsonText::read(DravoFuzz::text(data, size).toUtf8());
    const QJsonArray elements = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();

        const auto athlete = AthletesListModelEx::convertJSonToAthlete(object);
        require(canonical(athlete->get_Key()), "an athlete's key is canonical", athlete->get_Key());
        const QJsonObject athleteWritten = AthletesListModelEx::convertAthleteToJSon(*athlete);
        require(AthletesListModelEx::convertAthleteToJSon(*AthletesListModelEx::convertJSonToAthlete(athleteWritten))
                    == athleteWritten,
                "a written athlete reads back the same");

        const auto entry = StartingListsListModelEx::convertJSonToStartingList(object);
        require(canonical(entry->get_Key()), "an entry's key is canonical", entry->get_Key());
        require(!entry->getidAthlete() || canonical(entry->getidAthlete()->get_Key()),
                "an entry's athlete key is canonical");
        const QJsonObject entryWritten = StartingListsListModelEx::convertStartingListToJSon(*entry);
        const auto entryAgain = StartingListsListModelEx::convertJSonToStartingList(entryWritten);
        require(entryAgain->get_Key() == entry->get_Key() && entryAgain->getBibNumber() == entry->getBibNumber()
                    && entryAgain->getRun() == entry->getRun() && entryAgain->getNotes() == entry->getNotes(),
                "a written entry reads back the same");

        QVector<GroupBibsListModelEx::ReceivedRange> ranges;
        const auto group = GroupsListModelEx::convertJSonToGroup(object, ranges);
        require(bool(group) == (present(object, "Run") && present(object, "GroupIndex")),
                "a group is read exactly from an object with both numbers");
        if (group)
            require(canonical(group->get_Key()), "a group's key is canonical", group->get_Key());
        for (const auto &range : ranges) {
            require(canonical(range.range->get_Key()), "a range's key is canonical", range.range->get_Key());
            require(range.idGroup.isNull() || canonical(range.idGroup), "a range's group key is canonical");
        }
        const auto alone = GroupBibsListModelEx::readRanges(QJsonArray{object});
        require(alone.size() == ((present(object, "BibFrom") && present(object, "BibTo")) ? 1 : 0),
                "a range is read exactly from an object with both bibs");
    }
    return 0;
}
