// The synchronisation records, the groups structure and the release header
// against their goldens: both printSync forms, a channel without a name, the
// test's distance from the full minute on both sides of 30 s; empty groups,
// groups without ranges, labels, single bibs, ranges and unset or reversed
// bounds; the radio channel's bits; and what prints without a bound race.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <future>
#include <memory>
#include <stdexcept>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::Entities;
using namespace PrintoutsTest;

namespace {

// Times are counted in ticks of 20 microseconds, so 0.0001 s is 5 ticks. That is the factor 5 in
// the times below.
constexpr qint64 SECOND = 50000;
// 3,000,000 ticks.
constexpr qint64 MINUTE = 60 * SECOND;
// Midnight of 14 March 2026: day 20526 since 1 January 1970.
constexpr qint64 MARCH_14 = 20526LL * 4320000000LL;
// Exactly on a full minute, 1,845,000,000 ticks after midnight, so whatever a test adds to it is
// the distance from that minute.
constexpr qint64 QUARTER_PAST_TEN = MARCH_14 + (10 * 60 + 15) * MINUTE;
// 10:15:30.1234.
constexpr qint64 SYNC_TIME = QUARTER_PAST_TEN + 30 * SECOND + 1234 * 5;

// One group to create. Its position in GroupSpecs becomes its group index; a range is a pair of
// first and last bib, with -1 for an unset bound.
struct GroupSpec
{
    QString name;
    QVector<QPair<qint64, qint64>> ranges;
};
using GroupSpecs = QVector<GroupSpec>;

// A groups model whose rows cannot be counted; it counts its lock's use.
class UncountableGroups : public GroupsListModelEx
{
public:
    using GroupsListModelEx::GroupsListModelEx;
    int rowCount(const QModelIndex & = QModelIndex()) const override
    {
        // Makes printGroups() fail while it reads the model, which is how the test reaches its
        // error path.
        throw std::runtime_error("groups unreadable");
    }
    void lock() override
    {
        // Counts and then takes the real lock, so the printer works under the same locking as with
        // an ordinary model.
        ++locks;
        GroupsListModelEx::lock();
    }
    void unlock() override
    {
        ++unlocks;
        GroupsListModelEx::unlock();
    }
    int locks = 0;
    int unlocks = 0;
};

} // namespace

// The vector type is declared itself, because Qt derives a metatype for a QVector only when its
// element type is one, and GroupSpec is not.
Q_DECLARE_METATYPE(GroupSpecs)

class TestSyncGroupsPrintouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sync_data();
    void sync();
    void distanceFromTheFullMinute_data();
    void distanceFromTheFullMinute();
    void groups_data();
    void groups();
    void groupsThatCannotBeReadAreReported();
    void releaseVersion_data();
    void releaseVersion();
    void withoutARace();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    GroupsListModelEx &groupsModel() { return *race().groupsModel; }
    void makeGroups(const GroupSpecs &specs);
    std::unique_ptr<RaceTest::OpenRace> m_race;
};

void TestSyncGroupsPrintouts::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
    QVERIFY(race().groupsModel);
    // The printer keeps its own pointer to the groups model. The test for unreadable groups swaps
    // that pointer, so the starting point is checked here.
    QCOMPARE(printer().groupsModel.load(), race().groupsModel);
}

void TestSyncGroupsPrintouts::cleanupTestCase()
{
    m_race.reset();
}

// Binds the race again after withoutARace() and resets what rows change on the application.
// Clearing the groups matters to makeGroups(), which expects as many model rows as it has added.
void TestSyncGroupsPrintouts::cleanup()
{
    printer().setRunningRace(&race());
    m_race->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
    m_race->app().setRadioChannel(0);
    groupsModel().clearGroups();
}

// Each row carries its print call as a function, so the forms taking ticks, the form taking texts
// and the test record share one test body.
void TestSyncGroupsPrintouts::sync_data()
{
    QTest::addColumn<PrintCall>("call");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("golden");

    // Held as int because QtTest compares a value's type with that of its column, and the column
    // is int. The month-first row casts for the same reason.
    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    QTest::newRow("a line with a text")
        << PrintCall([](Printer &p) { p.printSync(1, SYNC_TIME, QStringLiteral(" GPS")); }) << dayFirst
        << "sync_line_start";
    QTest::newRow("without a text") << PrintCall([](Printer &p) { p.printSync(1, SYNC_TIME); }) << dayFirst
                                    << "sync_no_text";
    // A null string must print the same as leaving the argument out, hence the shared golden.
    QTest::newRow("with an empty text") << PrintCall([](Printer &p) { p.printSync(1, SYNC_TIME, QString()); })
                                        << dayFirst << "sync_no_text";
    QTest::newRow("a channel without a name, month first")
        << PrintCall([](Printer &p) { p.printSync(999, SYNC_TIME); }) << int(Vek3Enum::DATE_FORMAT_MM_DD_YYYY)
        << "sync_unnamed_channel";
    QTest::newRow("time and date as texts") << PrintCall([](Printer &p) {
        p.printSync(5, QStringLiteral("10:15:30"), QStringLiteral("14.03.2026"));
    }) << dayFirst << "sync_texts";
    // 12 s are 600,000 ticks and 3456 * 5 adds 17,280, which makes 12.3456 s.
    QTest::newRow("test 12.3456 s after the minute")
        << PrintCall([](Printer &p) { QVERIFY(p.printTestSync(2, QUARTER_PAST_TEN + 12 * SECOND + 3456 * 5)); })
        << dayFirst << "test_sync";
}

void TestSyncGroupsPrintouts::sync()
{
    QFETCH(PrintCall, call);
    QFETCH(int, dateFormat);
    QFETCH(QString, golden);
    // Set before the call, since the date is formatted while printing.
    m_race->app().setDateFormat(dateFormat);
    PieceRecorder recorder(printer());
    call(printer());
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The distance goes to the nearer full minute: up to and including 30 s it counts forward, beyond
// that it is negative. With 1,500,005 ticks, 1,499,995 remain to the next minute, which gives
// -29.9999.
void TestSyncGroupsPrintouts::distanceFromTheFullMinute_data()
{
    QTest::addColumn<qint64>("afterTheMinute");
    QTest::addColumn<QString>("line");

    QTest::newRow("at the full minute") << qint64(0) << "L|      +0.0000\\r\\n";
    QTest::newRow("30.0000 s") << 30 * SECOND << "L|     +30.0000\\r\\n";
    QTest::newRow("30.0001 s") << 30 * SECOND + 5 << "L|     -29.9999\\r\\n";
    // One tick before the minute is 0.00002 s, yet the line shows -0.0001. That fits cutting
    // 59.99998 to 59.9999 before taking off the 60 s.
    QTest::newRow("2,999,999 ticks") << qint64(2999999) << "L|      -0.0001\\r\\n";
    QTest::newRow("12.3456 s") << 12 * SECOND + 3456 * 5 << "L|     +12.3456\\r\\n";
    QTest::newRow("0.5 s before a minute") << MINUTE - SECOND / 2 << "L|      -0.5000\\r\\n";
}

void TestSyncGroupsPrintouts::distanceFromTheFullMinute()
{
    QFETCH(qint64, afterTheMinute);
    QFETCH(QString, line);
    PieceRecorder recorder(printer());
    QVERIFY(printer().printTestSync(1, QUARTER_PAST_TEN + afterTheMinute));
    const QStringList pieces = recorder.pieces();
    // Checked first, because at() must not be called with an index outside the list.
    QCOMPARE(pieces.size(), 10);
    QCOMPARE(pieces.at(6), QStringLiteral("N|Diff. full minute:\\r\\n"));
    QCOMPARE(pieces.at(7), line);
}

// Groups 0.. of run 1 with these names and, in memory, these ranges.
void TestSyncGroupsPrintouts::makeGroups(const GroupSpecs &specs)
{
    for (int group = 0; group < specs.size(); ++group)
        groupsModel().addGroup(1, uint(group), specs.at(group).name);
    QCOMPARE(groupsModel().rowCount(), specs.size());
    for (int row = 0; row < specs.size(); ++row) {
        const auto group = groupsModel().getAt(row);
        QVERIFY(group);
        // The spec is looked up by the group's own index, not by the row, so the result does not
        // depend on how the model orders its rows.
        const GroupSpec &spec = specs.value(int(group->getGroupIndex()));
        EntityList<GroupBib> bibs;
        for (const auto &range : spec.ranges) {
            auto bib = EntityPtr<GroupBib>::create();
            bib->setBibFrom(range.first);
            bib->setBibTo(range.second);
            bibs.append(bib);
        }
        // Replaces the whole list of ranges on the group object; the model is not asked to store
        // anything.
        group->setGroupBibs(bibs);
    }
}

void TestSyncGroupsPrintouts::groups_data()
{
    QTest::addColumn<GroupSpecs>("specs");
    QTest::addColumn<QString>("golden");

    QTest::newRow("no groups") << GroupSpecs{} << "groups_empty";
    QTest::newRow("groups without ranges") << GroupSpecs{{}, {}} << "groups_without_ranges";
    // Group 0 has neither name nor ranges. In "Juniors", 5 to 5 is a single bib. The third group
    // has no name and covers a missing lower bound, a missing upper bound and 30 to 20 in reverse.
    QTest::newRow("labels, single bibs, ranges, unset and reversed bounds")
        << GroupSpecs{{},
                      {QStringLiteral("Juniors"), {{5, 5}, {1, 25}}},
                      {QString(), {{-1, 7}, {12, -1}, {30, 20}}},
                      {QStringLiteral("Masters"), {{40, 41}}}}
        << "groups_ranges";
}

void TestSyncGroupsPrintouts::groups()
{
    QFETCH(GroupSpecs, specs);
    QFETCH(QString, golden);
    makeGroups(specs);
    PieceRecorder recorder(printer());
    printer().printGroups();
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestSyncGroupsPrintouts::groupsThatCannotBeReadAreReported()
{
    UncountableGroups model(&race());
    GroupsListModelEx *cached = printer().groupsModel;
    // The model lives on this stack frame, so the printer's pointer is put back right after
    // printing, before a check can return early.
    printer().groupsModel = &model;
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printGroups"));
    QSignalSpy notices(&m_race->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    PieceRecorder recorder(printer());
    printer().printGroups();
    printer().groupsModel = cached;
    // Unlike a failed starting list, which still prints its footer, failed groups leave no output.
    QCOMPARE(recorder.pieces(), QStringList());
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Error printing groups: groups unreadable"));
    // One lock and one unlock show that the model is released although the exception cut the
    // reading short.
    QCOMPARE(model.locks, 1);
    QCOMPARE(model.unlocks, 1);
    // Another thread gets the printer at once.
    auto other = std::async(std::launch::async, [this] {
        // Tried from a second thread because a recursive mutex would let its own holder lock it
        // again, which would hide a lock left behind.
        const bool free = printer().mutex.tryLock();
        if (free)
            printer().mutex.unlock();
        return free;
    });
    // Waits for the other thread and hands over its answer.
    QVERIFY(other.get());
}

void TestSyncGroupsPrintouts::releaseVersion_data()
{
    QTest::addColumn<uint>("radioChannel");
    QTest::addColumn<QString>("golden");

    // 5 is 101 in binary, two set bits with a clear one between them; the other row has no bit
    // set.
    QTest::newRow("channel 5") << 5u << "release_version_5";
    QTest::newRow("channel 0") << 0u << "release_version_0";
}

void TestSyncGroupsPrintouts::releaseVersion()
{
    QFETCH(uint, radioChannel);
    QFETCH(QString, golden);
    Application &application = m_race->app();
    application.setRadioChannel(radioChannel);
    PieceRecorder recorder(printer());
    printer().printReleaseVersion();
    // The version and build date are the build's own.
    QStringList expected = goldenPieces(golden);
    // The golden holds placeholders, filled from the same application that prints, so it stays
    // valid for each build.
    expected.replaceInStrings(QStringLiteral("{version}"), application.getVersionNumber(true));
    expected.replaceInStrings(QStringLiteral("{date}"), application.getAppBuildDate());
    QCOMPARE(recorder.pieces(), expected);
}

void TestSyncGroupsPrintouts::withoutARace()
{
    makeGroups(GroupSpecs{{QStringLiteral("Juniors"), {{1, 9}}}});
    // Done after the group is made: the model still holds "Juniors", yet the output must equal
    // that of a race without groups. cleanup() binds the race again.
    printer().setRunningRace(nullptr);
    PieceRecorder recorder(printer());
    printer().printGroups();
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("groups_empty"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

template struct DravoTest::Registration<TestSyncGroupsPrintouts>;

#include "tst_syncgroupsprintouts.moc"
