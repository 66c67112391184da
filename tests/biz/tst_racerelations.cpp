// A race read with its relations through its service brings its
// configuration and its ten lists, each child pointing at the race, without
// a change signal for the lists; and an object graph that leads back to
// itself (an event whose race holds that event) is converted once, so the
// conversion ends.

#include "testmain.h"

#include "racefile.h"
#include "signalrecorder.h"

#include "biz/eventsbiz.h"
#include "biz/racesbiz.h"
#include "dal/qxorm/eventsdal.h"
#include "entities/athlete.h"
#include "entities/configuration.h"
#include "entities/displayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/event.h"
#include "entities/group.h"
#include "entities/nextto.h"
#include "entities/point.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/rundefinition.h"
#include "entities/setting.h"
#include "entities/startinglist.h"
#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/displayboards.h"
#include "ormtables/dualtimeritems.h"
#include "ormtables/events.h"
#include "ormtables/groups.h"
#include "ormtables/nexttos.h"
#include "ormtables/points.h"
#include "ormtables/races.h"
#include "ormtables/rundefinitions.h"
#include "ormtables/settings.h"
#include "ormtables/startinglists.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Event;
using Entities::Race;

namespace {

// count rows of table class O, each belonging to the race.
template <class O>
void addChildren(const QVariant &idRace, int count)
{
    for (int i = 0; i < count; ++i) {
        O row(RaceFile::newKey());
        row.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
        if constexpr (std::is_same<O, Dal_QxORM::Settings>::value)
            row.setParameterName(QStringLiteral("P%1").arg(i));
        Orm::insert(row);
    }
}

// The race key of each child of a list, in list order.
template <class C>
QStringList raceKeysOf(const EntityList<C> &children)
{
    QStringList keys;
    for (const EntityPtr<C> &child : children)
        keys.append(child && child->getidRace() ? child->getidRace()->get_Key() : QStringLiteral("<none>"));
    return keys;
}

QStringList times(int count, const QString &text)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(text);
    return list;
}

const QStringList listSignals = {"AthletesChanged",       "PointsChanged",        "GroupsChanged",
                                 "SettingsChanged",       "NextTosChanged",       "RunDefinitionsChanged",
                                 "DisplayboardsChanged",  "DualTimerItemsChanged", "StartingListsChanged",
                                 "EventsChanged"};

} // namespace

class TestRaceRelations : public QObject
{
    Q_OBJECT

private slots:
    void raceWithRelationsBringsConfigurationAndTenLists();
    void raceWithoutRelationsBringsNoList();
    void convertingAnEventWhoseRaceHoldsThatEventEnds();
    void eventFetchedWithItsRaceEnds();
};

void TestRaceRelations::raceWithRelationsBringsConfigurationAndTenLists()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Relations"));
    const QVariant otherRace = RaceFile::addRace(QStringLiteral("Other"));
    // One row of every list in the other race, which must not show up.
    addChildren<Dal_QxORM::Athletes>(idRace, 2);
    addChildren<Dal_QxORM::Points>(idRace, 1);
    addChildren<Dal_QxORM::Groups>(idRace, 1);
    addChildren<Dal_QxORM::Settings>(idRace, 3);
    addChildren<Dal_QxORM::NextTos>(idRace, 1);
    addChildren<Dal_QxORM::RunDefinitions>(idRace, 1);
    addChildren<Dal_QxORM::Displayboards>(idRace, 1);
    addChildren<Dal_QxORM::DualTimerItems>(idRace, 1);
    addChildren<Dal_QxORM::StartingLists>(idRace, 1);
    addChildren<Dal_QxORM::Events>(idRace, 2);
    addChildren<Dal_QxORM::Athletes>(otherRace, 1);
    addChildren<Dal_QxORM::Events>(otherRace, 1);

    Biz::RacesBiz races;
    EntityPtr<Race> race;
    QStringList emitted;
    {
        BizTest::SignalRecorder recorder(Race::staticMetaObject);
        race = races.getSingle(idRace, true);
        emitted = recorder.signalNames();
    }
    QVERIFY(race);
    // The recorder saw the race being filled, but no list signal.
    QVERIFY2(emitted.contains(QStringLiteral("RaceNameChanged")), qPrintable(emitted.join(' ')));
    for (const QString &listSignal : listSignals)
        QVERIFY2(!emitted.contains(listSignal), qPrintable(listSignal));

    QVERIFY(race->getidConfiguration());
    QCOMPARE(race->getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
    QVERIFY(race->getidConfiguration()->getidProgram());
    QCOMPARE(race->getidConfiguration()->getidProgram()->getidProgram(), QStringLiteral("SI"));

    const QString key = idRace.toString();
    QCOMPARE(raceKeysOf(race->getAthletes()), times(2, key));
    QCOMPARE(raceKeysOf(race->getPoints()), times(1, key));
    QCOMPARE(raceKeysOf(race->getGroups()), times(1, key));
    QCOMPARE(raceKeysOf(race->getSettings()), times(3, key));
    QCOMPARE(raceKeysOf(race->getNextTos()), times(1, key));
    QCOMPARE(raceKeysOf(race->getRunDefinitions()), times(1, key));
    QCOMPARE(raceKeysOf(race->getDisplayboards()), times(1, key));
    QCOMPARE(raceKeysOf(race->getDualTimerItems()), times(1, key));
    QCOMPARE(raceKeysOf(race->getStartingLists()), times(1, key));
    QCOMPARE(raceKeysOf(race->getEvents()), times(2, key));
}

void TestRaceRelations::raceWithoutRelationsBringsNoList()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Plain"));
    addChildren<Dal_QxORM::Athletes>(idRace, 1);
    addChildren<Dal_QxORM::Events>(idRace, 1);

    const EntityPtr<Race> race = Biz::RacesBiz().getSingle(idRace, false);
    QCOMPARE(race->getRaceName(), QStringLiteral("Plain"));
    QVERIFY(race->getAthletes().isEmpty());
    QVERIFY(race->getEvents().isEmpty());
    // The configuration as a reference: its key only.
    QCOMPARE(race->getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
}

void TestRaceRelations::convertingAnEventWhoseRaceHoldsThatEventEnds()
{
    Dal_QxORM::EventsDal events;

    // Entity side: the race's list holds the very event being converted.
    auto race = EntityPtr<Race>::create(QStringLiteral("race-1"));
    auto event = EntityPtr<Event>::create(QStringLiteral("event-1"));
    event->setBibNumber(7);
    event->setidRace(race);
    const EntityList<Event> raceEvents{event};
    race->setEvents(raceEvents);
    const auto row = events.toOrm(event);
    QVERIFY(row);
    QCOMPARE(row->m_BibNumber, 7LL);
    QCOMPARE(row->m_idRace->m_idRace, QVariant(QStringLiteral("race-1")));

    // Table side: the race row's collection holds the very row being converted.
    auto raceRow = std::make_shared<Dal_QxORM::Races>(QStringLiteral("race-1"));
    auto eventRow = std::make_shared<Dal_QxORM::Events>(QStringLiteral("event-1"));
    eventRow->m_BibNumber = 7;
    eventRow->m_idRace = raceRow;
    raceRow->m_list_of_Events.insert(QVariant(QStringLiteral("event-1")), eventRow);
    const EntityPtr<Event> converted = events.toEntity(eventRow);
    QVERIFY(converted);
    QCOMPARE(converted->getBibNumber(), 7LL);
    const EntityPtr<Race> convertedRace = converted->getidRace();
    QCOMPARE(convertedRace->getidRace(), QVariant(QStringLiteral("race-1")));
    // Met again inside its own conversion, the event is converted to its columns only.
    QCOMPARE(convertedRace->getEvents().size(), 1);
    QCOMPARE(convertedRace->getEvents().at(0)->getBibNumber(), 7LL);
    QVERIFY(!convertedRace->getEvents().at(0)->getidRace());
    raceRow->m_list_of_Events.clear(); // break the cycle so the rows are freed
}

void TestRaceRelations::eventFetchedWithItsRaceEnds()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Loop"));
    const QVariant idEvent = RaceFile::addEvent(idRace, 12);

    const EntityPtr<Event> event = Biz::EventsBiz().getSingle(idEvent, true);
    QCOMPARE(event->getBibNumber(), 12LL);
    QCOMPARE(event->getidRace()->getRaceName(), QStringLiteral("Loop"));
}

template struct DravoTest::Registration<TestRaceRelations>;

#include "tst_racerelations.moc"
