// AthletesListModelEx: the "Athletes" network document and its sends.

#include "models/athleteslistmodelex.h"

#include "app/applogging.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/modelprogram.h"
#include "models/netdocumentreader.h"
#include "models/netdocumentwriter.h"
#include "models/netimport.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QHash>
#include <QJsonObject>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Athlete;
using Entities::EntityList;
using Entities::EntityPtr;

namespace {

const QString DOCUMENT_TYPE = QStringLiteral("Athletes");
const QString KEY_ID = QStringLiteral("idAthlete");
const QString KEY_BIB = QStringLiteral("BibNumber");

// The text members in the order the reader sets them.
struct TextMember
{
    const char *key;
    boost::optional<QString> (Athlete::*get)() const;
    void (Athlete::*set)(const boost::optional<QString> &);
};

const TextMember TEXT_MEMBERS[] = {
    {"Surname", &Athlete::getSurname, &Athlete::setSurname},
    {"Name", &Athlete::getName, &Athlete::setName},
    {"AuxiliaryName", &Athlete::getAuxiliaryName, &Athlete::setAuxiliaryName},
    {"Nation", &Athlete::getNation, &Athlete::setNation},
    {"Sex", &Athlete::getSex, &Athlete::setSex},
    {"BirthDate", &Athlete::getBirthDate, &Athlete::setBirthDate},
    {"Category", &Athlete::getCategory, &Athlete::setCategory},
    {"GroupName", &Athlete::getGroupName, &Athlete::setGroupName},
    {"Club", &Athlete::getClub, &Athlete::setClub},
    {"Code", &Athlete::getCode, &Athlete::setCode},
    {"Notes", &Athlete::getNotes, &Athlete::setNotes},
};

} // namespace

QJsonObject AthletesListModelEx::convertAthleteToJSon(const Athlete &athlete)
{
    QJsonObject object;
    object.insert(KEY_ID, athlete.get_Key());
    NetDocumentWriter::put(object, KEY_BIB, athlete.getBibNumber());
    for (const TextMember &member : TEXT_MEMBERS)
        NetDocumentWriter::put(object, QLatin1String(member.key), (athlete.*member.get)());
    return object;
}

EntityPtr<Athlete> AthletesListModelEx::convertJSonToAthlete(const QJsonObject &object)
{
    auto athlete = EntityPtr<Athlete>::create();
    athlete->setidAthlete(NetDocumentReader::toKey(object, KEY_ID));
    if (const auto bib = NetDocumentReader::number(object, KEY_BIB))
        athlete->setBibNumber(bib);
    for (const TextMember &member : TEXT_MEMBERS) {
        if (const auto text = NetDocumentReader::text(object, QLatin1String(member.key)))
            (athlete.data()->*member.set)(text);
    }
    return athlete;
}

QJsonArray AthletesListModelEx::convertToJSonArray() const
{
    QJsonArray data;
    QMutexLocker locker(&mutex());
    for (const EntityPtr<Athlete> &athlete : rows())
        data.append(convertAthleteToJSon(*athlete));
    return data;
}

QString AthletesListModelEx::documentOf(const QJsonArray &data, bool framed)
{
    return NetDocumentWriter::document(DOCUMENT_TYPE, data, framed);
}

QString AthletesListModelEx::convertToJSonString(bool framed)
{
    try {
        return documentOf(convertToJSonArray(), framed);
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::AthletesListModelEx::convertToJSonString",
                                           __FILE__, __LINE__);
        return QString();
    }
}

void AthletesListModelEx::sendNetData()
{
    // The task gets the values: the list may change while it builds the text.
    const QJsonArray data = convertToJSonArray();
    m_sends.sendList(
        m_race, DOCUMENT_TYPE, [data] { return documentOf(data, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

bool AthletesListModelEx::convertJSonArray(QJsonArray data)
{
    if (data.size() > MAX_ATHLETES) {
        qCWarning(lcApp).noquote() << QStringLiteral("An \"Athletes\" list of %1 athletes is refused: a race holds "
                                                     "at most %2")
                                          .arg(data.size())
                                          .arg(MAX_ATHLETES);
        return false;
    }
    {
        EntityList<Athlete> received;
        try {
            const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
            received.reserve(data.size());
            for (const QJsonValue &element : qAsConst(data)) {
                received.append(convertJSonToAthlete(element.toObject()));
                received.last()->setidRace(race);
            }
        } catch (const std::exception &caught) {
            Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::AthletesListModelEx::convertJSonArray",
                                               __FILE__, __LINE__);
            return false;
        }
        // The document's tree, and then the received athletes once stored,
        // go before the lists (the athletes list first) read the race's
        // athletes again: each costs several times the document.
        data = QJsonArray();
        if (importAthletes(std::move(received)) < 0)
            return false;
    }
    refreshFollowers();
    return true;
}

int AthletesListModelEx::importAthletes(EntityList<Athlete> received, bool replace, const char *function)
{
    int stored = -1;
    auto work = [&] {
        const QVariant race = idRace();
        QSet<QString> held;
        stored = NetImport::replace(
            [&] {
                // Keys and bibs are all that is read of them.
                const EntityList<Athlete> present = service().listFilterWithoutRelations(race);
                // An athlete sent without key is the race's athlete of its
                // bib when there is one: sent again, it is not added twice.
                QHash<qint64, QString> keyOfBib;
                for (const EntityPtr<Athlete> &athlete : present) {
                    if (const auto bib = athlete->getBibNumber())
                        keyOfBib.insert(*bib, athlete->get_Key());
                }
                QSet<QString> matched;
                for (const EntityPtr<Athlete> &athlete : received) {
                    if (athlete->getidAthlete().toString().isEmpty()) {
                        const auto bib = athlete->getBibNumber();
                        const QString key = bib ? keyOfBib.value(*bib) : QString();
                        athlete->setidAthlete(key.isEmpty() ? NetDocumentReader::newKey() : key);
                        if (!key.isEmpty())
                            matched.insert(key);
                    }
                }
                QSet<QString> keep;
                for (const EntityPtr<Athlete> &athlete : received)
                    keep.insert(athlete->get_Key());
                for (const EntityPtr<Athlete> &athlete : present) {
                    const QString key = athlete->get_Key();
                    if (keep.contains(key) && (replace || matched.contains(key)))
                        held.insert(key);
                    else if (replace)
                        service().remove(athlete);
                }
            },
            received.size(),
            [&](int i) {
                const EntityPtr<Athlete> &athlete = received.at(i);
                // A kept key is written in place (its starting-list rows stay),
                // once: a second element of that key is a refused insert.
                if (held.remove(athlete->get_Key()))
                    service().update(athlete);
                else
                    service().add(athlete);
            },
            function);
        // Stored: the received athletes go before the list reads them again
        // (the caller's own share, if it kept one, stays).
        received = EntityList<Athlete>();
        m_holdsOtherRace = false;
        refresh();
    };
    // Stored or rolled back, and also when the list fails to load again.
    const auto drop = qScopeGuard([this] { invalidateNames(); });
    runOnModelThread(work);
    return stored;
}

void AthletesListModelEx::refreshFollowers()
{
    if (!m_race)
        return;
    if (!ModelProgram::of(m_race).racesHeats()) {
        for (StartingListsListModelEx *list : {m_race->startingListModel, m_race->nextStartingListModel}) {
            if (list)
                list->refreshAthleteList();
        }
        if (m_race->realTimeRankingModel)
            m_race->realTimeRankingModel->redoRanking(true, false);
    }
    if (m_race->resultsModel) {
        // Its rows show athletes from its own index: the received ones, not
        // those of the list they replaced.
        m_race->resultsModel->refreshAthleteList();
        m_race->resultsModel->refresh();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
