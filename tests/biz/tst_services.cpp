// The entity services: each own method logs a failure of the data layer
// once under its own qualified name and passes the exception on; findEvent
// answers null only for an event that is not there; the settings service
// switches between the race database, a settings file and a JSON object
// that it shares while selected.

#include "testmain.h"

#include "criticallog.h"
#include "racefile.h"

#include "biz/athletesbiz.h"
#include "biz/configurationsbiz.h"
#include "biz/displayboardsbiz.h"
#include "biz/dualtimeritemsbiz.h"
#include "biz/eventsbiz.h"
#include "biz/groupbibsbiz.h"
#include "biz/groupsbiz.h"
#include "biz/historicaleventsbiz.h"
#include "biz/nexttosbiz.h"
#include "biz/pointsbiz.h"
#include "biz/rankingsbiz.h"
#include "biz/rundefinitionsbiz.h"
#include "biz/settingsbiz.h"
#include "biz/startinglistsbiz.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QWeakPointer>
#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityPtr;
using Entities::Setting;
using Exceptions::WenloDataException;

namespace {

// A type of its own for the calls, so that it can be declared as a metatype and used as a column
// of test data. An empty run would throw std::bad_function_call, which is a std::exception too, so
// only the check of the log would notice it.
struct Call
{
    std::function<void()> run;
};

// Both constants live at namespace scope, so the lambdas below use them without capturing them.
const QVariant race = QStringLiteral("no-such-race");
const boost::optional<int> none;

// Builds a setting in memory only; nothing is stored until a service adds it. The race is a bare
// reference that carries its key, and each call makes a new key for the setting, even for a name
// used before.
EntityPtr<Setting> setting(const QVariant &idRace, const QString &name, const QString &value)
{
    auto entity = EntityPtr<Setting>::create(RaceFile::newKey());
    entity->setidRace(EntityPtr<Entities::Race>::create(idRace));
    entity->setParameterName(name);
    entity->setDataValue(value);
    return entity;
}

// Every table and view of the open race file goes: each statement then fails.
void dropEverything()
{
    // With foreign keys on, SQLite deletes the rows of a table before dropping it, and rows still
    // referenced elsewhere would make the drop fail. With them off the tables can go in any order.
    RaceFile::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Descending order puts "view" before "table", so the views go before the tables they read.
    // SQLite's own sqlite_ tables cannot be dropped and are left out.
    const Orm::Query names = RaceFile::exec(
        QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('view', 'table') AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY type DESC"));
    // The statements are all built before the first one runs, so the schema does not change while
    // the names are still being read.
    QStringList statements;
    // A row with "table" and "Events" becomes DROP TABLE [Events]; the brackets quote the name.
    for (int row = 0; row < names.rowCount(); ++row)
        statements.append(QStringLiteral("DROP %1 [%2]").arg(names.value(row, 0).toString().toUpper(), names.value(row, 1).toString()));
    for (const QString &statement : statements)
        RaceFile::exec(statement);
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the namespace and ahead of the
// first use of Call as a column.
Q_DECLARE_METATYPE(Call)

class TestServices : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the function of the same name without _data and runs that function
    // once for each row, so each call gets a race file of its own.
    void ownMethodLogsUnderItsOwnNameAndRethrows_data();
    void ownMethodLogsUnderItsOwnNameAndRethrows();
    void findEventIsNullOnlyWhenTheEventIsNotThere();
    void jsonStoreSharesItsObjectWhileSelected();
    void xmlStoreIsSavedWhenTheServiceSwitchesAway();
    void settingsFileThatCannotBeMadeKeepsTheStore();
};

// The rows only store the calls. Each lambda creates its service when it runs, after the tables
// are gone, so neither the service nor its arguments touch a database while the rows are being
// filled in. A new service method that logs its own failures needs a row here.
void TestServices::ownMethodLogsUnderItsOwnNameAndRethrows_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<Call>("call");
    // The short name labels the row, the column holds the full one: "EventsBiz::count" is looked
    // for in the log as "Wenlo::Vek3::Biz::EventsBiz::count".
    const auto row = [](const char *function, std::function<void()> run) {
        QTest::newRow(function) << QStringLiteral("Wenlo::Vek3::Biz::") + QLatin1String(function) << Call{std::move(run)};
    };
    // The calls run after this function has returned, so the lambdas take filter and entry by
    // value; a reference would dangle by then.
    const Dal::EventFilter filter;
    const auto entry = EntityPtr<Entities::NextTo>::create(RaceFile::newKey());

    row("ConfigurationsBiz::listByProgram", [] { Biz::ConfigurationsBiz().listByProgram(QStringLiteral("SI"), 0); });
    row("SettingsBiz::get", [] { Biz::SettingsBiz().get(race, QStringLiteral("P")); });
    row("SettingsBiz::add", [] { Biz::SettingsBiz().add(setting(race, QStringLiteral("P"), QStringLiteral("1"))); });
    row("EventsBiz::listFilter", [] { Biz::EventsBiz().listFilter(race, none, none); });
    row("EventsBiz::count", [] { Biz::EventsBiz().count(race, true); });
    row("EventsBiz::findEvents", [filter] { Biz::EventsBiz().findEvents(filter, {}, true, none); });
    row("EventsBiz::findFirstEvent", [filter] { Biz::EventsBiz().findFirstEvent(filter, {}, true); });
    row("EventsBiz::findEvent", [] { Biz::EventsBiz().findEvent(race, false); });
    row("EventsBiz::listRunningEvents", [] { Biz::EventsBiz().listRunningEvents(race, false, false, false, false, none, none, none); });
    row("EventsBiz::isRunning", [] { Biz::EventsBiz().isRunning(race, 1, 1, none, false, false, false); });
    row("EventsBiz::getChallengeNumber", [] { Biz::EventsBiz().getChallengeNumber(race, 1, 0, 0); });
    row("EventsBiz::getMaxAuxValue", [] { Biz::EventsBiz().getMaxAuxValue(race, 1, 1, 0, 0); });
    row("EventsBiz::getMaxLogicalChannel", [] { Biz::EventsBiz().getMaxLogicalChannel(race, 1, 1, 0, 0); });
    row("EventsBiz::getMaxBibNumberStarted", [] { Biz::EventsBiz().getMaxBibNumberStarted(race, 1, 0, 0); });
    row("EventsBiz::getNumberOfPassages", [] { Biz::EventsBiz().getNumberOfPassages(race, 1, 0, 0, 0); });
    row("HistoricalEventsBiz::count", [] { Biz::HistoricalEventsBiz().count(race); });
    row("HistoricalEventsBiz::getSingleByIdRace", [] { Biz::HistoricalEventsBiz().getSingleByIdRace(race.toString(), 1, false); });
    row("GroupsBiz::listFilter", [] { Biz::GroupsBiz().listFilter(race, none); });
    row("GroupsBiz::copyFromRun", [] { Biz::GroupsBiz().copyFromRun(race, 1, 2); });
    row("GroupsBiz::deleteByRun", [] { Biz::GroupsBiz().deleteByRun(race, 1); });
    row("GroupsBiz::deleteByRace", [] { Biz::GroupsBiz().deleteByRace(race); });
    row("GroupsBiz::getMaxGroupIndexByRun", [] { Biz::GroupsBiz().getMaxGroupIndexByRun(race, 1); });
    row("GroupsBiz::swapGroupIndex", [] { Biz::GroupsBiz().swapGroupIndex(1, race, 2, race); });
    row("GroupsBiz::isEmpty", [] { Biz::GroupsBiz().isEmpty(race); });
    row("RankingsBiz::count", [] { Biz::RankingsBiz().count(race, none, none); });
    row("RankingsBiz::getElement", [] { Biz::RankingsBiz().getElement(race, 1, none, none, none); });
    row("RankingsBiz::removeElement", [] { Biz::RankingsBiz().removeElement(race, 1, none, none); });
    row("RankingsBiz::listRank", [] {
        Biz::RankingsBiz().listRank(0, race, none, none, false, false, false, none, none, false, false, false, false, false, false);
    });
    // The arguments are those of listRank, but the failure has to appear under this method's name.
    row("RankingsBiz::listRankAsList", [] {
        Biz::RankingsBiz().listRankAsList(0, race, none, none, false, false, false, none, none, false, false, false, false, false, false);
    });
    row("RankingsBiz::listRankBib", [] {
        Biz::RankingsBiz().listRankBib(0, race, none, none, false, false, false, false, false, false, false, false, false, 1);
    });
    row("RankingsBiz::clearRankingSet", [] { Biz::RankingsBiz().clearRankingSet(race); });
    row("RankingsBiz::maxLogicalChannel", [] { Biz::RankingsBiz().maxLogicalChannel(race, none); });
    row("RankingsBiz::getLogicalChannelList", [] { Biz::RankingsBiz().getLogicalChannelList(race, none); });
    row("AthletesBiz::getSingleByBib", [] { Biz::AthletesBiz().getSingleByBib(race, 1, false); });
    row("AthletesBiz::listFilter", [] { Biz::AthletesBiz().listFilter(race); });
    row("AthletesBiz::removeEmptyValues", [] { Biz::AthletesBiz().removeEmptyValues(race); });
    row("AthletesBiz::isEmpty", [] { Biz::AthletesBiz().isEmpty(race); });
    row("StartingListsBiz::listFilter", [] { Biz::StartingListsBiz().listFilter(race, none, none, false); });
    row("StartingListsBiz::getNextAutoStart", [] { Biz::StartingListsBiz().getNextAutoStart(race); });
    row("StartingListsBiz::getMaxRowIndexByRun", [] { Biz::StartingListsBiz().getMaxRowIndexByRun(race, 1); });
    row("StartingListsBiz::getElement", [] { Biz::StartingListsBiz().getElement(race, 1, 1, none); });
    row("StartingListsBiz::deleteByRun", [] { Biz::StartingListsBiz().deleteByRun(race, 1); });
    row("StartingListsBiz::deleteByRace", [] { Biz::StartingListsBiz().deleteByRace(race); });
    row("StartingListsBiz::removeEmptyValues", [] { Biz::StartingListsBiz().removeEmptyValues(race); });
    row("StartingListsBiz::getAllBibNumberFromReferenceRiduzorev",
        [] { Biz::StartingListsBiz().getAllBibNumberFromReferenceRiduzorev(race, 1, 1); });
    row("PointsBiz::listFilter", [] { Biz::PointsBiz().listFilter(race); });
    row("GroupBibsBiz::listFilter", [] { Biz::GroupBibsBiz().listFilter(race); });
    row("GroupBibsBiz::removeEmptyValues", [] { Biz::GroupBibsBiz().removeEmptyValues(race); });
    row("DisplayboardsBiz::listFilter", [] { Biz::DisplayboardsBiz().listFilter(race); });
    row("NextTosBiz::getNextTo", [] { Biz::NextTosBiz().getNextTo(race, none, false, none, boost::none); });
    row("NextTosBiz::existsNextTo", [] { Biz::NextTosBiz().existsNextTo(race, 1, 1, 0); });
    // One entry serves this row and the next; neither call can store it, as the tables are gone.
    row("NextTosBiz::setRowIndex", [entry] { Biz::NextTosBiz().setRowIndex(race, entry); });
    row("NextTosBiz::addAtRowIndex", [entry] { Biz::NextTosBiz().addAtRowIndex(race, entry); });
    row("RunDefinitionsBiz::listFilter", [] { Biz::RunDefinitionsBiz().listFilter(race); });
    row("RunDefinitionsBiz::getSingleByRun", [] { Biz::RunDefinitionsBiz().getSingleByRun(race, 1, false); });
    row("RunDefinitionsBiz::findRunDefinition", [] { Biz::RunDefinitionsBiz().findRunDefinition(race, false); });
    row("DualTimerItemsBiz::listFilter", [] { Biz::DualTimerItemsBiz().listFilter(race, 0); });
    row("DualTimerItemsBiz::getMaxRowIndex", [] { Biz::DualTimerItemsBiz().getMaxRowIndex(race); });
}

void TestServices::ownMethodLogsUnderItsOwnNameAndRethrows()
{
    QFETCH(QString, function);
    QFETCH(Call, call);
    RaceFile file;
    // Done before the log is created, so that nothing logged while dropping is counted.
    dropEverything();

    BizTest::CriticalLog log;
    // Any std::exception will do here, because the services pass on different types; the point is
    // that the failure reaches the caller.
    QVERIFY_EXCEPTION_THROWN(call.run(), std::exception);
    // Zero would mean that the failure was not logged under this name, two that it was logged
    // twice on its way up.
    QCOMPARE(log.exceptionsOf(function), 1);
}

void TestServices::findEventIsNullOnlyWhenTheEventIsNotThere()
{
    RaceFile file;
    const QVariant idEvent = RaceFile::addEvent(RaceFile::addRace(QStringLiteral("R")), 3);
    Biz::EventsBiz events;
    {
        BizTest::CriticalLog log;
        QCOMPARE(events.findEvent(idEvent, false)->getBibNumber(), 3LL);
        // A new key that was never stored: the answer is null, without an exception.
        QVERIFY(!events.findEvent(RaceFile::newKey(), false));
        // Neither finding the event nor missing it counts as a failure, so nothing may be logged.
        QVERIFY(log.messages().isEmpty());
    }

    // A database error is no "not found": it is logged and reaches the caller.
    RaceFile::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Only this table goes, which is enough to make the same lookup that succeeded above fail in
    // the database.
    RaceFile::exec(QStringLiteral("DROP TABLE Events"));
    BizTest::CriticalLog log;
    // The key belongs to an event that was stored, so a null answer here would wrongly report it
    // as absent. The type is checked exactly, unlike in the test over all methods.
    QVERIFY_EXCEPTION_THROWN(events.findEvent(idEvent, false), WenloDataException<Entities::Event>);
    QCOMPARE(log.exceptionsOf(QStringLiteral("Wenlo::Vek3::Biz::EventsBiz::findEvent")), 1);
}

void TestServices::jsonStoreSharesItsObjectWhileSelected()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("R"));
    RaceFile::addSetting(idRace, QStringLiteral("Precision"), QStringLiteral("3"));
    // Taken before the switch, to show later that adding to the JSON object left the table alone.
    const int storedRows = RaceFile::rowCount(QStringLiteral("Settings"));

    Biz::SettingsBiz settings;
    // A weak pointer watches the object without keeping it alive, so isNull tells whether anyone
    // else still holds it.
    QWeakPointer<QJsonObject> watched;
    {
        auto object = QSharedPointer<QJsonObject>::create();
        watched = object;
        settings.setJsonDal(object);
    }
    // The caller's reference is gone; the service keeps the object alive.
    QVERIFY(!watched.isNull());
    // The database holds 3 under the same name; the different value 4 shows which store answers.
    settings.add(setting(idRace, QStringLiteral("Precision"), QStringLiteral("4")));
    QCOMPARE(settings.get(idRace, QStringLiteral("Precision")), QVariant(QStringLiteral("4")));
    // The value sits directly under the parameter name, with no level for the race.
    QCOMPARE(watched.toStrongRef()->value(QStringLiteral("Precision")).toString(), QStringLiteral("4"));
    // An unknown name gives an invalid QVariant and no exception.
    QVERIFY(!settings.get(idRace, QStringLiteral("Rounding")).isValid());
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), storedRows);

    settings.setDbDal();
    // Switching away gives up the last strong reference, so the object is destroyed.
    QVERIFY(watched.isNull());
    // Back on the database the old value 3 returns; the 4 went with the object.
    QCOMPARE(settings.get(idRace, QStringLiteral("Precision")), QVariant(QStringLiteral("3")));
}

void TestServices::xmlStoreIsSavedWhenTheServiceSwitchesAway()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("R"));
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Race.vek"));

    Biz::SettingsBiz settings;
    // The file does not exist yet in the new directory; selecting it as the store is enough to
    // begin with.
    settings.setXmlDal(settingsFile);
    settings.add(setting(idRace, QStringLiteral("Precision"), QStringLiteral("2")));
    // This switch is what writes the file; the test makes no separate call to save.
    settings.setDbDal();
    // The race has no such setting in the database, so the value went to the file alone.
    QVERIFY(!settings.get(idRace, QStringLiteral("Precision")).isValid());

    // A second service reads what the first one wrote.
    Biz::SettingsBiz reader;
    reader.setXmlDal(settingsFile);
    // The setting was added under a race but is found without one: the file store looks it up by
    // name.
    QCOMPARE(reader.get(QVariant(), QStringLiteral("Precision")).toString(), QStringLiteral("2"));
    // Switching to the same file again starts from what was saved.
    settings.setXmlDal(settingsFile);
    settings.add(setting(idRace, QStringLiteral("Rounding"), QStringLiteral("1")));
    // The pending setting has to be saved before the file is read again, otherwise Rounding would
    // be lost here.
    settings.setXmlDal(settingsFile);
    QCOMPARE(settings.get(QVariant(), QStringLiteral("Rounding")).toString(), QStringLiteral("1"));
    // Precision comes from the first time the file was selected, so the second save kept what was
    // already in it.
    QCOMPARE(settings.get(QVariant(), QStringLiteral("Precision")).toString(), QStringLiteral("2"));
}

void TestServices::settingsFileThatCannotBeMadeKeepsTheStore()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("R"));
    RaceFile::addSetting(idRace, QStringLiteral("Precision"), QStringLiteral("3"));
    QTemporaryDir dir;

    Biz::SettingsBiz settings;
    BizTest::CriticalLog log;
    // The parent folders do not exist, so the file cannot be created.
    QVERIFY_EXCEPTION_THROWN(settings.setXmlDal(dir.filePath(QStringLiteral("missing/folder/Race.vek"))),
                             Exceptions::WenloException);
    QCOMPARE(log.exceptionsOf(QStringLiteral("Wenlo::Vek3::Biz::SettingsBiz::setXmlDal")), 1);
    // The 3 exists only in the database, so reading it shows that the failed switch left the
    // service on its former store.
    QCOMPARE(settings.get(idRace, QStringLiteral("Precision")), QVariant(QStringLiteral("3")));
}

// The explicit instantiation creates the template's members without any use of them here. The moc
// file has to be included below because the Q_OBJECT class is defined in this source file and not
// in a header.
template struct DravoTest::Registration<TestServices>;

#include "tst_services.moc"
