// StartingListsListModelEx: the "StartingLists" network document and its sends.

#include "models/startinglistslistmodelex.h"

#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "models/netdocumentreader.h"
#include "models/netdocumentwriter.h"
#include "models/netimport.h"
#include "race/runningrace.h"

#include <QJsonObject>
#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Athlete;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::StartingList;

namespace {

const QString DOCUMENT_TYPE = QStringLiteral("StartingLists");
const QString KEY_ID = QStringLiteral("idStartingList");
const QString KEY_ATHLETE = QStringLiteral("idAthlete");
const QString KEY_NOTES = QStringLiteral("Notes");
const QString KEY_START_TIME = QStringLiteral("StartTime");

// Ties a member name in the document to the getter and setter of the matching StartingList number.
struct NumberMember
{
    const char *key;
    boost::optional<qint64> (StartingList::*get)() const;
    void (StartingList::*set)(const boost::optional<qint64> &);
};

// Both directions of the conversion walk this table, so a number added here is written and read
// without further code. Changing a key changes the document that other devices exchange.
const NumberMember NUMBER_MEMBERS[] = {
    {"BibNumber", &StartingList::getBibNumber, &StartingList::setBibNumber},
    {"Run", &StartingList::getRun, &StartingList::setRun},
    {"Heat", &StartingList::getHeat, &StartingList::setHeat},
    {"Lane", &StartingList::getLane, &StartingList::setLane},
    {"RowIndex", &StartingList::getRowIndex, &StartingList::setRowIndex},
};

} // namespace

// Writes one entry as an object. The athlete goes in as its key alone, and is left out when there
// is no athlete or the athlete has no id. The race is not written; convertJSonArray sets it on the
// receiving side.
QJsonObject StartingListsListModelEx::convertStartingListToJSon(const StartingList &entry)
{
    QJsonObject object;
    object.insert(KEY_ID, entry.get_Key());
    const EntityPtr<Athlete> athlete = entry.getidAthlete();
    if (athlete && !athlete->getidAthlete().isNull())
        object.insert(KEY_ATHLETE, athlete->get_Key());
    for (const NumberMember &member : NUMBER_MEMBERS)
        NetDocumentWriter::put(object, QLatin1String(member.key), (entry.*member.get)());
    NetDocumentWriter::put(object, KEY_NOTES, entry.getNotes());
    NetDocumentWriter::put(object, KEY_START_TIME, entry.getStartTime());
    return object;
}

// The reverse of convertStartingListToJSon. Setters are called only for members the reader
// delivers, so the others keep the state of a newly created entry. The athlete becomes an object
// holding only its key.
EntityPtr<StartingList> StartingListsListModelEx::convertJSonToStartingList(const QJsonObject &object)
{
    auto entry = EntityPtr<StartingList>::create();
    entry->setidStartingList(NetDocumentReader::toKey(object, KEY_ID));
    if (NetDocumentReader::isPresent(object, KEY_ATHLETE))
        entry->setidAthlete(EntityPtr<Athlete>::create(NetDocumentReader::toKey(object, KEY_ATHLETE)));
    for (const NumberMember &member : NUMBER_MEMBERS) {
        if (const auto number = NetDocumentReader::number(object, QLatin1String(member.key)))
            (entry.data()->*member.set)(number);
    }
    if (const auto notes = NetDocumentReader::text(object, KEY_NOTES))
        entry->setNotes(notes);
    if (const auto startTime = NetDocumentReader::dateTime(object, KEY_START_TIME))
        entry->setStartTime(startTime);
    return entry;
}

QJsonArray StartingListsListModelEx::convertToJSonArray() const
{
    QJsonArray data;
    // Held for the whole loop, because rows() is walked in place and must not change under it.
    QMutexLocker locker(&mutex());
    for (const StartingListPtr &entry : rows())
        data.append(convertStartingListToJSon(*entry));
    return data;
}

QString StartingListsListModelEx::documentOf(const QJsonArray &data, bool framed)
{
    return NetDocumentWriter::document(DOCUMENT_TYPE, data, framed);
}

// An exception while building the text is reported and gives an empty string, so it doesn't reach
// the caller.
QString StartingListsListModelEx::convertToJSonString(bool framed)
{
    try {
        return documentOf(convertToJSonArray(), framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(
            caught.what(), "Wenlo::Vek3::UI::StartingListsListModelEx::convertToJSonString", __FILE__, __LINE__);
        return QString();
    }
}

void StartingListsListModelEx::sendNetData()
{
    // The task gets the values: the list may change while it builds the text.
    const QJsonArray data = convertToJSonArray();
    // The building lambda captures only data and not this, which works because documentOf is
    // static. The text is built framed and leaves through netDataReady.
    m_sends.sendList(
        m_race, DOCUMENT_TYPE, [data] { return documentOf(data, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

// Converts the whole array before anything is stored: if one element throws, the error is reported
// and the stored entries stay as they were.
void StartingListsListModelEx::convertJSonArray(const QJsonArray &data)
{
    EntityList<StartingList> received;
    try {
        const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
        // An element that is no JSON object becomes an empty object and still goes through the
        // conversion.
        for (const QJsonValue &element : data) {
            received.append(convertJSonToStartingList(element.toObject()));
            received.last()->setidRace(race);
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(
            caught.what(), "Wenlo::Vek3::UI::StartingListsListModelEx::convertJSonArray", __FILE__, __LINE__);
        return;
    }
    importStartingLists(received);
}

// Stores the entries in the model's thread and returns the count from NetImport::replace, or -1 if
// the work never set it. With replace, the entries of the current race are deleted before the new
// ones are added; without it, the new ones join those already there.
int StartingListsListModelEx::importStartingLists(const EntityList<StartingList> &received, bool replace, const char *function)
{
    int stored = -1;
    // Captures by reference, received and stored included, so runOnModelThread has to finish the
    // work before this method returns.
    auto work = [&] {
        const QVariant race = idRace();
        stored = NetImport::replace(
            [&] {
                if (replace)
                    service().deleteByRace(race);
            },
            received.size(), [&](int i) { service().add(received.at(i)); },
            function);
        // Reloads the list after the import, so that the rows match what the service now holds.
        refresh();
    };
    runOnModelThread(work);
    return stored;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
