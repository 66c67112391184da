// Every key of the race-parameter table, driven by the table itself: each
// key goes through the race database, a settings file and a JSON message and
// comes back, and a race without stored keys gives every key its default or
// leaves its target as it was. A race is open on a real race file, with the
// objects the keys set attached to it, one program at a time.

#include "testmain.h"

#include "openrace.h"
#include "raceobjects.h"
#include "raceparametertestcase.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Sends sample values of the parameter keys through a store and compares, as text, what their
// targets hold before and after. setAll puts in variant 0, the test saves, setAll puts in variant
// 1, and the load must bring variant 0 back for the keys that travels lets through. Other tests
// load without stored keys to check the defaults, and check the table itself for order, names and
// a stored description. A new text key needs an entry in textSamples, and any new key needs a line
// in raceparameterkeys.txt.
enum class Store { Database, SettingsFile, Message };

// The groups that are read whatever the program is. keysOfARaceWith puts them before the group of
// the one open program.
const ParameterGroup RACE_GROUPS[] = {ParameterGroup::RunningRace,   ParameterGroup::Printer,
                                      ParameterGroup::Serial,        ParameterGroup::Displayboard,
                                      ParameterGroup::Displayboards, ParameterGroup::Clima,
                                      ParameterGroup::RealTimeRanking, ParameterGroup::Sema,
                                      ParameterGroup::Modem};

// One entry gives one row per data-driven test. The name appears only in the row's label; the
// group decides which program is opened and which keys are added.
const struct
{
    const char *name;
    ParameterGroup group;
} PROGRAMS[] = {{"single start", ParameterGroup::SingleStart},
                {"dual timer", ParameterGroup::DualTimer},
                {"parallel slalom", ParameterGroup::ParallelSlalom},
                {"PC online", ParameterGroup::PcOnline},
                {"show jumping", ParameterGroup::ShowJumping},
                {"simple stopwatch", ParameterGroup::SimpleStopwatch},
                {"swimming", ParameterGroup::Swimming},
                {"training light", ParameterGroup::TrainingLight},
                {"vintage-cars training", ParameterGroup::VintageCarsTraining}};

// Wraps the list in the envelope in which the Displayboards key keeps its value, with section and
// id left empty.
QString displayboards(const QJsonArray &list)
{
    return Utils::createJsonData(QStringLiteral("Displayboards"), QString(), QString(), list, false);
}

// Two different values of each key whose text has a form of its own (maps,
// lists of records, texts); the first is the one that travels.
const QHash<QString, QPair<QString, QString>> &textSamples()
{
    // Built at the first call and then shared. Some numbers lie above 2147483647, such as
    // 3000000000 in HoldoffTimes, so a step that squeezed them through a signed 32-bit integer
    // would be noticed.
    static const QHash<QString, QPair<QString, QString>> samples = {
        {"Physic2Logic", {R"({"1":0,"2":3,"9":65535})", R"({"1":1})"}},
        {"HoldoffTimes", {R"({"1":25000,"9":3000000000})", R"({"2":100})"}},
        {"RunsForTotal", {R"({"1":1,"2":0,"3":1})", R"({"5":1})"}},
        {"ReferenceTimes", {R"({"1":500000,"2":3000000000})", R"({"3":7})"}},
        {"AverageSpeedLeng", {R"({"3":100,"65535":250})", R"({"1":5})"}},
        {"RadioSpeedLeng", {R"({"4":80})", R"({"1":5})"}},
        {"IsNormallyClosed", {R"({"1":1,"2":0})", R"({"4":1})"}},
        {"LineStatusStart", {R"({"0":1,"3":1,"65535":0})", R"({"2":1})"}},
        {"LineStatusLap", {R"({"1":1})", R"({"2":1})"}},
        {"LineStatusStop", {R"({"65535":1})", R"({"2":1})"}},
        {"LineStatusAux", {R"({"65534":1})", R"({"2":1})"}},
        {"ReferenceData", {R"([{"key":[3],"lowerGap":2,"time":500000,"upperGap":3}])", R"([])"}},
        {"SerialPcOnlineOn", {R"({"1":1,"2":0})", R"({"1":0})"}},
        {"SerialPcOfflineOn", {R"({"1":0,"2":1})", R"({"1":1})"}},
        {"SerialDataType", {R"({"1":3,"2":-1})", R"({"1":0})"}},
        {"SerialTickType", {R"({"1":2})", R"({"1":0})"}},
        {"SerialSpeed", {R"({"1":9600,"2":19200})", R"({"1":0})"}},
        {"Displayboards",
         {displayboards({QJsonObject{{"DisplayboardIndex", 3},
                                    {"RowIndex", 1},
                                    {"idDisplayboard", "0b4a3c1e-7d2f-4e8a-9c6b-5f1d2e3a4b5c"}}}), displayboards(QJsonArray())}},
        {"SemaSequenceType", {R"({"1":2,"7":1})", R"({"2":2})"}},
        {"SemaInterval",
         {R"([{"color":1,"isFalseStartWindow":true,"key":[0,7],"sound":2,"time":50000},)"
          R"({"color":0,"isFalseStartWindow":false,"key":[0,8],"sound":0,"time":0},)"
          R"({"color":3,"isFalseStartWindow":false,"key":[1,7],"sound":1,"time":100000}])",
          R"([{"color":0,"isFalseStartWindow":false,"key":[0,7],"sound":0,"time":0},)"
          R"({"color":0,"isFalseStartWindow":false,"key":[0,8],"sound":0,"time":0}])"}},
        {"SemaRepetitionTime", {"98765", ""}},
        {"PhoneNumbers", {"+41 11,+41 22", ""}},
        {"TableFISE", {"B", "A"}},
        {"TableFISE2", {"C", "A"}},
        {"SpecialLengths", {R"({"1":50,"2":25})", "{}"}},
        {"TubesSequence", {R"([{"fromTube":1,"toTube":2},{"fromTube":3,"toTube":4}])", "[]"}},
    };
    return samples;
}

// A value of the key: variant 0 is the one that travels, variant 1 the one
// it must replace.
QVariant sample(const ParameterKey &key, int variant, int index)
{
    // Keys treated by name come before the switch over the kinds, so their own values win over the
    // general ones.
    if (key.name == QLatin1String("TimeRounding1"))
        return variant == 0 ? qint64(5000) : qint64(5);
    // The emulator holds 1 to 9 boards across and 1 to 16 down.
    if (key.name == QLatin1String("EmulatorDisplayboardRows") || key.name == QLatin1String("EmulatorDisplayboardColumns"))
        return variant == 0 ? 2 : 1;
    // A left track side is a track bit, red or blue.
    if (key.name == QLatin1String("LeftTrackSide"))
        return variant == 0 ? 0x20000000u : 0x40000000u;
    // The first value is a whole multiple of QH24, and the second is a null variant, which stands
    // for no value.
    if (key.name == QLatin1String("SemaStartDate"))
        return variant == 0 ? QVariant(2 * DateTime::QH24) : QVariant();
    switch (key.kind) {
    case ParameterKind::Bool:
        return variant == 0;
    case ParameterKind::Int:
    case ParameterKind::UInt:
        // The position of the key is added so that neighbours differ: the key at index 3 gets 10
        // and the one at index 4 gets 11. Two keys mixed up on the way would then show. The second
        // variant is 0 for all of them.
        return variant == 0 ? 7 + index : 0;
    case ParameterKind::Long:
        return variant == 0 ? 1 : 0;
    case ParameterKind::Int64:
        // Above the range of 32 bits even without the index, so a cut to 32 bits changes the
        // value.
        return variant == 0 ? qint64(3000000000) + index : qint64(0);
    case ParameterKind::Double:
        // Halves and quarters are exact in binary, so writing and reading the text does not bring
        // in rounding of its own.
        return variant == 0 ? 2.5 + index : 0.25;
    case ParameterKind::OptionalUInt:
        // The second variant is unset, so the load has to turn no value back into a value.
        return variant == 0 ? QVariant(17 + index) : QVariant();
    case ParameterKind::OptionalInt64:
        return variant == 0 ? QVariant(qint64(123456) + index) : QVariant();
    case ParameterKind::Text: {
        // Both calls return the same static hash, so the iterator can be compared with cend.
        const auto found = textSamples().constFind(key.name);
        // Stops the run at once for a text key without samples, because a made-up text might not
        // be valid for it.
        if (found == textSamples().cend())
            qFatal("no text sample of %s", qPrintable(key.name));
        return variant == 0 ? found->first : found->second;
    }
    }
    // Reached only for a kind without a case above.
    return QVariant();
}

// What the key's target holds, as stored text; the list of a displayboard
// envelope only (each envelope has an ID of its own).
QString held(const ParameterKey &key, const RunningRace &race)
{
    // An empty optional means that the object the key belongs to is not there. Such a key would
    // give the same text for both variants and fail the round trip, so the program has to be
    // opened before keys are compared.
    const boost::optional<QVariant> value = key.get(race);
    if (!value)
        return QStringLiteral("<no object>");
    // Comparing stored text instead of variants avoids false differences between types that hold
    // the same value.
    const QString text = ParameterText::write(key.kind, *value);
    if (key.name != QLatin1String("Displayboards"))
        return text;
    QString type, section, id;
    QJsonArray data;
    Utils::parseJsonData(text, type, section, id, data);
    // Compact output gives equal lists equal text, whatever spacing the envelope had.
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

// Decides which value a load must leave behind. A key flagged OwnRaceOnly passes through the
// database and nothing else. A key flagged NotForPeers passes through the database and a settings
// file but not through a message.
bool travels(const ParameterKey &key, Store store)
{
    if (key.has(ParameterKey::WrittenOnly))
        return false;
    if (key.has(ParameterKey::OwnRaceOnly) && store != Store::Database)
        return false;
    return !(key.has(ParameterKey::NotForPeers) && store == Store::Message);
}

// The position in this list is the index given to sample, so one list has to serve for both
// variants within a test.
QVector<const ParameterKey *> keysOfARaceWith(ParameterGroup program)
{
    QVector<const ParameterKey *> keys;
    for (ParameterGroup group : RACE_GROUPS)
        keys += RaceParameterKeys::readOrder(group);
    keys += RaceParameterKeys::readOrder(program);
    return keys;
}

} // namespace

// Needed for the enum columns of the data tables; it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(ParameterGroup)

class TestRaceParameterKeys : public RaceTest::RaceParameterTestCase
{
    Q_OBJECT

private slots:
    void everyKeyRoundTrips_data();
    void everyKeyRoundTrips();
    void aRaceWithoutStoredKeysTakesTheDefaults_data();
    void aRaceWithoutStoredKeysTakesTheDefaults();
    void groupsAreWholeAndKeysUnique();
    void theTableKeepsItsKeys();

private:
    void raceOpened() override;
    void raceClosing() override;
    // Sets the targets directly and stores nothing, which is why a load after it brings back what
    // was saved before.
    void setAll(const QVector<const ParameterKey *> &keys, int variant);

    // One folder for the whole class, so a file left by an earlier row is still there for the
    // next.
    QTemporaryDir m_folder;
};

void TestRaceParameterKeys::raceOpened()
{
    // DelayRadioBEvent exists only in this edition.
    openRace().app().setVersionType(Vek3Enum::SORVIK_VERSION);
    // A static switch that is not bound to this race. raceClosing turns it off again, so that it
    // does not stay on for races opened later.
    RunningRace::setNetCommandsAllowed(true);
}

void TestRaceParameterKeys::raceClosing()
{
    RunningRace::setNetCommandsAllowed(false);
}

void TestRaceParameterKeys::setAll(const QVector<const ParameterKey *> &keys, int variant)
{
    for (int i = 0; i < keys.size(); ++i) {
        // Keys flagged WrittenOnly are not set, so their targets are the same after both variants.
        // The comparisons leave them out for that reason.
        if (!keys.at(i)->has(ParameterKey::WrittenOnly))
            keys.at(i)->set(race(), sample(*keys.at(i), variant, i));
    }
}

void TestRaceParameterKeys::everyKeyRoundTrips_data()
{
    QTest::addColumn<Store>("store");
    QTest::addColumn<ParameterGroup>("program");
    const struct
    {
        const char *name;
        Store store;
    } stores[] = {{"race database", Store::Database},
                  {"settings file", Store::SettingsFile},
                  {"JSON message", Store::Message}};
    // 3 stores times 9 programs give 27 rows, labelled for example "race database, single start".
    for (const auto &store : stores) {
        for (const auto &program : PROGRAMS)
            QTest::addRow("%s, %s", store.name, program.name) << store.store << program.group;
    }
}

void TestRaceParameterKeys::everyKeyRoundTrips()
{
    QFETCH(Store, store);
    QFETCH(ParameterGroup, program);
    // Must come before the keys are set, since the keys of the program act on objects that this
    // call provides.
    objects().openProgram(program);
    const QVector<const ParameterKey *> keys = keysOfARaceWith(program);

    setAll(keys, 0);
    // Records what the target holds after the set and not the sample itself, because a setter may
    // round or reshape its input. The map goes by name, so keys of one race must not share a name.
    QHash<QString, QString> sent;
    for (const ParameterKey *key : keys)
        sent.insert(key->name, held(*key, race()));

    const QString file = m_folder.filePath(QStringLiteral("round.vek"));
    // Without this, a save that wrote nothing could go unnoticed, because the load would read the
    // file of the row before.
    QFile::remove(file);
    QString message;
    switch (store) {
    case Store::Database:
        QVERIFY(race().saveRaceParameters());
        // Written by the whole-race save only into files and messages.
        race().saveDisplayboards();
        break;
    case Store::SettingsFile:
        QVERIFY(race().saveRaceParameters(file));
        break;
    case Store::Message:
        message = race().getJsonRaceParameters(true, false);
        QVERIFY(!message.isEmpty());
        break;
    }

    // Overwrites the targets after saving. Without this step a load that did nothing would pass,
    // as the sent values would still be in place.
    setAll(keys, 1);
    QHash<QString, QString> replaced;
    for (const ParameterKey *key : keys) {
        replaced.insert(key->name, held(*key, race()));
        // A guard for the test data: if both variants leave the same text, the comparison below
        // could not tell a loaded key from an ignored one.
        if (!key->has(ParameterKey::WrittenOnly) && replaced.value(key->name) == sent.value(key->name))
            QFAIL(qPrintable(QStringLiteral("the samples of %1 do not differ").arg(key->name)));
    }

    switch (store) {
    case Store::Database:
        QVERIFY(race().loadRaceParameters());
        break;
    case Store::SettingsFile:
        QVERIFY(race().loadRaceParameters(file));
        break;
    case Store::Message: {
        QString type, section, id;
        QJsonArray data;
        // The message is taken apart as a receiver would do it, and its list has to hold exactly
        // one element before the race applies it.
        QVERIFY(Utils::parseJsonData(message, type, section, id, data));
        QCOMPARE(type, QStringLiteral("Commands"));
        QCOMPARE(section, QStringLiteral("Settings"));
        QCOMPARE(data.size(), 1);
        race().convertJSonArray(section, data);
        break;
    }
    }

    QStringList wrong;
    for (const ParameterKey *key : keys) {
        if (key->has(ParameterKey::WrittenOnly))
            continue;
        // A key that does not travel must keep the replaced value. An Int key at index 3 was sent
        // as 10 and replaced by 0: after the load 10 is expected, or 0 if travels says no for this
        // store.
        const QString expected = travels(*key, store) ? sent.value(key->name) : replaced.value(key->name);
        const QString actual = held(*key, race());
        // Differences are collected and reported together, so one run names all the keys that
        // failed and not just the first.
        if (actual != expected)
            wrong << QStringLiteral("%1: %2, expected %3").arg(key->name, actual, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

void TestRaceParameterKeys::aRaceWithoutStoredKeysTakesTheDefaults_data()
{
    QTest::addColumn<ParameterGroup>("program");
    for (const auto &program : PROGRAMS)
        QTest::newRow(program.name) << program.group;
}

void TestRaceParameterKeys::aRaceWithoutStoredKeysTakesTheDefaults()
{
    QFETCH(ParameterGroup, program);
    objects().openProgram(program);
    const QVector<const ParameterKey *> keys = keysOfARaceWith(program);
    // Gives the targets values that are mostly no defaults, so a key that is left alone can be
    // told from one that was reset.
    setAll(keys, 0);
    QHash<QString, QString> before;
    for (const ParameterKey *key : keys)
        before.insert(key->name, held(*key, race()));

    // Nothing has been saved in this test, so the samples are in the objects only and the load
    // cannot find them.
    QVERIFY(race().loadRaceParameters());

    QStringList wrong;
    for (const ParameterKey *key : keys) {
        if (key->has(ParameterKey::WrittenOnly))
            continue;
        // Has to be read before the set further down, which overwrites the target in order to work
        // out the expected text.
        const QString actual = held(*key, race());
        QString expected = before.value(key->name);
        // A key with Default::Keep and no PassesAbsence flag must still hold its sample. With
        // PassesAbsence the target is given a null variant and decides for itself. Otherwise the
        // default of the key applies.
        if (key->defaultMode != ParameterKey::Default::Keep || key->has(ParameterKey::PassesAbsence)) {
            // The expected value goes through the same setter and the same reading as the loaded
            // one, so rounding in the setter affects both alike.
            key->set(race(), key->has(ParameterKey::PassesAbsence) ? QVariant() : key->defaultFor(race()));
            expected = held(*key, race());
        }
        if (actual != expected)
            wrong << QStringLiteral("%1: %2, expected %3").arg(key->name, actual, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));

    // The defaults a new race starts with.
    if (program != ParameterGroup::SingleStart)
        return;
    // The loop above has itself set the defaults on the race. A new load makes sure that the fixed
    // values below come from loading and not from the test.
    QVERIFY(race().loadRaceParameters());
    QCOMPARE(race().timePrecision(), uint(Vek3Enum::TIME_PRECISION_CEN));
    QCOMPARE(race().timePrecisionStep(), qint64(500));
    QCOMPARE(race().timeRoundingThreshold(), qint64(0));
    QCOMPARE(race().speedUnit(), Vek3Enum::SPEED_UNIT_KMH);
    QCOMPARE(race().tieMode(), Vek3Enum::TIE_ARRIVAL_ORDER);
    QCOMPARE(race().penaltyMode(), Vek3Enum::PENALTY_MODE_POINT);
    QCOMPARE(race().pointPrecision(), Vek3Enum::POINT_PRECISION_UNIT);
    QCOMPARE(race().precisionReferenceTime(), Vek3Enum::POINT_PRECISION_UNIT);
    QCOMPARE(race().currentRun(), 1u);
    QCOMPARE(race().displayboardNumber(), 1);
    QCOMPARE(race().emulatorDisplayboardRows(), 1);
    QCOMPARE(race().emulatorDisplayboardColumns(), 1);
    QCOMPARE(race().emulatorDisplayboardZoom(), 1.0f);
    QVERIFY(race().isNoiseFilterStartOn());
    QVERIFY(!race().isNoiseFilterLapOn());
    QVERIFY(!race().isNoiseFilterStopOn());
    QVERIFY(!race().isNoiseFilterAuxOn());
    // Of the programs: a single start race gets lap-to-be-stop 0.
    QCOMPARE(race().lapToBeStop(), 0u);
    // The same load with another program open gives 4 in place of 0, so this default depends on
    // the program. The 0 must be checked first, as opening the dual timer changes the outcome.
    objects().openProgram(ParameterGroup::DualTimer);
    QVERIFY(race().loadRaceParameters());
    QCOMPARE(race().lapToBeStop(), 4u);
}

// Lists the 9 common groups and the 9 program groups, 18 in all. Names are compared within a
// group, not between groups.
void TestRaceParameterKeys::groupsAreWholeAndKeysUnique()
{
    // Every group has a writer order 1..n without gaps, and a key name once.
    const ParameterGroup groups[] = {
        ParameterGroup::RunningRace,    ParameterGroup::Printer,         ParameterGroup::Serial,
        ParameterGroup::Displayboard,   ParameterGroup::Displayboards,   ParameterGroup::Clima,
        ParameterGroup::RealTimeRanking, ParameterGroup::Sema,           ParameterGroup::Modem,
        ParameterGroup::SingleStart,    ParameterGroup::DualTimer,       ParameterGroup::ParallelSlalom,
        ParameterGroup::PcOnline,       ParameterGroup::ShowJumping,     ParameterGroup::SimpleStopwatch,
        ParameterGroup::Swimming,       ParameterGroup::TrainingLight,   ParameterGroup::VintageCarsTraining};
    int total = 0;
    for (ParameterGroup group : groups) {
        const auto &written = RaceParameterKeys::writeOrder(group);
        // A set keeps a repeated name once, so a duplicate makes it smaller than the list of keys.
        QSet<QString> names;
        for (int i = 0; i < written.size(); ++i) {
            // Positions count from 1. A group with the orders 1, 2 and 4 fails at i = 2, where 3
            // is expected.
            QCOMPARE(written.at(i)->writeOrder, i + 1);
            names.insert(written.at(i)->name);
        }
        QCOMPARE(names.size(), written.size());
        total += written.size();
    }
    // The sum over the groups must reach the size of the whole table. A key in a group that is not
    // listed here would make it fall short.
    QCOMPARE(total, RaceParameterKeys::all().size());
}

namespace {

// One line per key, in the table's order: the names, groups, kinds, defaults
// and orders that stored files and peers rely on (raceparameterkeys.txt).
QString describe(const ParameterKey &key)
{
    // Indexed by the number of the enum value, so the names have to stand in the order of
    // ParameterGroup. A group added to the enum needs its name at the same place, or the lookup
    // reads the wrong entry or runs past the end.
    static const char *const groups[] = {"RunningRace",     "Printer",     "Serial",          "Displayboard",
                                         "Displayboards",   "Clima",       "RealTimeRanking", "Sema",
                                         "Modem",           "SingleStart", "DualTimer",       "ParallelSlalom",
                                         "PcOnline",        "ShowJumping", "SimpleStopwatch", "Swimming",
                                         "TrainingLight",   "VintageCarsTraining"};
    // Indexed by ParameterKind in the same way, with the same need to follow its order.
    static const char *const kinds[] = {"Bool", "Int",  "UInt",         "Long",         "Int64",
                                        "Double", "Text", "OptionalUInt", "OptionalInt64"};
    QString defaultText;
    switch (key.defaultMode) {
    case ParameterKey::Default::Value:
        // The type name is part of the text, so a default that keeps its number but changes from
        // int to uint is noticed. A Value default without a valid variant is written as unset,
        // which sets it apart from keep.
        defaultText = key.defaultValue.isValid()
            ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(key.defaultValue.typeName()), key.defaultValue.toString())
            : QStringLiteral("unset");
        break;
    case ParameterKey::Default::Keep:
        defaultText = QStringLiteral("keep");
        break;
    case ParameterKey::Default::Computed:
        defaultText = QStringLiteral("computed");
        break;
    }
    // The four texts go in with one arg call, which does not look for place markers inside the
    // texts it has just inserted. The two numbers follow one by one.
    return QStringLiteral("%1 %2 %3 default %4 write %5 flags %6")
        .arg(QString::fromLatin1(groups[int(key.group)]), key.name, QString::fromLatin1(kinds[int(key.kind)]),
             defaultText)
        .arg(key.writeOrder)
        .arg(key.flags);
}

} // namespace

void TestRaceParameterKeys::theTableKeepsItsKeys()
{
    // Looks for the file in the places where Qt Test keeps test data, so the test does not depend
    // on the current folder.
    QFile file(QFINDTESTDATA("raceparameterkeys.txt"));
    // Text mode turns CR LF into LF, so the lines compare equal however the file was checked out.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    // Blank lines and lines that begin with # do not count as keys, so the file can hold notes.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')))
            expected << line;
    }
    QStringList actual;
    for (const ParameterKey &key : RaceParameterKeys::all())
        actual << describe(key);
    // The order counts too: moving a key within the table fails here just as a new name, default
    // or flag does. A deliberate change to the table needs the same change in the text file.
    QCOMPARE(actual, expected);
}

// Generates the template's members for this class, as at the end of the other test files.
template struct DravoTest::Registration<TestRaceParameterKeys>;

#include "tst_raceparameterkeys.moc"
