// The list exports on the real lists of an open race, read back with
// openpyxl: athletes with their empty cells, a starting list whose columns
// follow the form's header (and a PC-online race without times), the bib
// cell of the edit-events list, the newest PC-online passage first, the
// printout limits' status in place of the run, and the stopwatch results
// with and without speed columns.

#include "testmain.h"

#include "exportfixture.h"
#include "workbookreadback.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "models/sortfilterproxymodel.h"
#include "models/startinglistslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace ReportsTest;

namespace {

// Adds rows, events or results to an open race, shows them through a proxy list made in QML,
// exports that list and compares the rows of the workbook cell by cell. Times are counted in
// ticks, SECOND of them to a second, and are set as offsets from TEN_O_CLOCK. The expected times
// and channel names come from the application's own formatters, so the cases test which cell holds
// what and not the formats. Each case has a race of its own, since several change its program type
// or lend it a program.
constexpr qint64 SECOND = 50000;
// 10:00:00 of a day, as ticks.
const qint64 TEN_O_CLOCK = DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 5, 17), QTime(10, 0)));

QStringList sortedRows(const WorkbookReadBack &back, int first, int last)
{
    // Both bounds are included, and rows count from 1 as in the sheet. Sorting serves a list whose
    // proxy was given no order; the expected rows must then be in sorted order too.
    QStringList rows;
    for (int row = first; row <= last; ++row)
        rows << back.row(row).join(QLatin1Char('|'));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The three columns of an event that the shared formatters write.
QStringList timeAndChannels(qint64 ticks, uint logicalChannel)
{
    // The physical channel is fixed at 1, which is what the events of these cases are given.
    return {DateTime::displayCronoTime(ticks), Utils::getLogicalChannelString(logicalChannel, 0),
            Utils::getPhysicalChannelString(1)};
}

} // namespace

class TestExcelLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void athletes();
    void startingList_data();
    void startingList();
    void editEventsBibCell();
    void editEventsOfShowJumping();
    void pcOnlineNewestFirst_data();
    void pcOnlineNewestFirst();
    void printoutLimitsStatus();
    void simpleStopwatch_data();
    void simpleStopwatch();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<ExportFixture> m_fixture;
};

void TestExcelLists::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestExcelLists::init()
{
    m_fixture = std::make_unique<ExportFixture>();
}

void TestExcelLists::cleanup()
{
    // A lent program is a local variable of its case. When a failed check ends the case early, its
    // own lendProgram(nullptr) is skipped and the program is already destroyed, so the race has to
    // let go of it before it is closed.
    if (m_fixture)
        m_fixture->race().lendProgram(nullptr);
    m_fixture.reset();
}

void TestExcelLists::cleanupTestCase()
{
    m_shared.reset();
}

void TestExcelLists::athletes()
{
    ExportFixture &fixture = *m_fixture;
    fixture.addAthlete(qint64(5), QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("RM"),
                       QStringLiteral("ITA"));
    fixture.addAthlete(qint64(0), QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("AB"), QString());
    SortFilterProxyModel *athletes = fixture.proxy("AthletesListsProxyModel", fixture.race().athletesModel);
    QVERIFY(athletes);
    // Checked before the export, so that a row missing from the list is not mistaken for one
    // missing from the workbook.
    QCOMPARE(athletes->count(), 2);
    const QString path = fixture.path(QStringLiteral("athletes.xlsx"));
    QVERIFY(fixture.excel().exportToExcelAthlete({"Bib", "Surname", "Name", "Aux", "Nation"}, athletes, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), (QStringList{"Bib", "Surname", "Name", "Aux", "Nation"}));
    // Bib 0 leaves its cell out; an athlete without a nation has an empty one.
    QCOMPARE(sortedRows(back, 2, 3),
             (QStringList{"5|Rossi|Mario|RM|ITA", ABSENT + "|Bianchi|Anna|AB|"}));
    // The header and two athletes: the athlete with bib 0 keeps its row and loses only the bib
    // cell.
    QCOMPARE(back.rowCount(), 3);
}

void TestExcelLists::startingList_data()
{
    // The columns are script text pasted into the form. Timed is the expected row of bib 5, which
    // has a start, and untimed that of bib 6, which has none.
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<bool>("pcOnline");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("timed");
    QTest::addColumn<QStringList>("untimed");

    // A placeholder: the case replaces it with the start's date in the application's own date
    // format.
    const QString date = QStringLiteral("<date>");
    // The titles follow the form's order, while the cells keep a fixed one: order, bib, time,
    // date, run, gap. Five titles therefore stand over six cells. Without a start the time and
    // date cells are written empty, and the run stays in column 5.
    QTest::newRow("time, run and gap, and a column it does not write")
        << QByteArray(R"([{"role": "BibNumber", "title": "Bib"}, {"role": "Run", "title": "Run"},
                          {"role": "RowIndex", "title": "Order"}, {"role": "StartTime", "title": "Start"},
                          {"role": "Gap", "title": "Gap"}])")
        << false << QStringList{"Bib", "Run", "Order", "Start", "Gap"}
        << QStringList{"1", "5", "10:00:05", date, "1", "+5"} << QStringList{"2", "6", "", "", "1", "+0"};
    // The missing run leaves a hole in column 5, and the gap stays in column 6.
    QTest::newRow("no run cell")
        << QByteArray(R"([{"role": "BibNumber", "title": "Bib"}, {"role": "StartTime", "title": "Start"},
                          {"role": "Gap", "title": "Gap"}])")
        << false << QStringList{"Bib", "Start", "Gap"} << QStringList{"1", "5", "10:00:05", date, ABSENT, "+5"}
        << QStringList{"2", "6", "", "", ABSENT, "+0"};
    // Without a start time column the time and date cells are dropped altogether, so the run moves
    // from column 5 to 3 and the gap from 6 to 4.
    QTest::newRow("no start time cell: the run moves to column 3")
        << QByteArray(R"([{"role": "BibNumber", "title": "Bib"}, {"role": "Run", "title": "Run"},
                          {"role": "Gap", "title": "Gap"}])")
        << false << QStringList{"Bib", "Run", "Gap"} << QStringList{"1", "5", "1", "+5"}
        << QStringList{"2", "6", "1", "+0"};
    // The titles still include Start and Gap, but the rows end after the order, the bib and the
    // run.
    QTest::newRow("a PC-online race has no times")
        << QByteArray(R"([{"role": "BibNumber", "title": "Bib"}, {"role": "Run", "title": "Run"},
                          {"role": "StartTime", "title": "Start"}, {"role": "Gap", "title": "Gap"}])")
        << true << QStringList{"Bib", "Run", "Start", "Gap"} << QStringList{"1", "5", "1"}
        << QStringList{"2", "6", "1"};
}

void TestExcelLists::startingList()
{
    QFETCH(QByteArray, columns);
    QFETCH(bool, pcOnline);
    QFETCH(QStringList, header);
    QFETCH(QStringList, timed);
    QFETCH(QStringList, untimed);
    ExportFixture &fixture = *m_fixture;
    if (pcOnline)
        fixture.race().setProgramType(RunningRace::PC_ONLINE);
    const QDateTime start(QDate(2026, 5, 17), QTime(10, 0, 5));
    // Added before the entry of order 1, so the proxy's sorting has work to do. The last argument
    // is the gap, kept as a time of day: 00:00:00 is written as +0, and 00:00:05 in the next entry
    // as +5.
    fixture.addStartingRow(6, 1, 2, QDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    fixture.addStartingRow(5, 1, 1, start, QDateTime(QDate(2000, 1, 1), QTime(0, 0, 5)));
    // An entry of run 2, which the proxy's run filter has to keep out; the count of 2 below
    // confirms it.
    fixture.addStartingRow(9, 2, 1, start);
    SortFilterProxyModel *list = fixture.proxy("StartingListsProxyModel", fixture.race().startingListModel,
                                               "run: 1; sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    // The application's own table control is used here, so the columns are read from the kind of
    // object a real page has.
    QObject *form = fixture.qml("import QtQuick 2.15\nimport \"qrc:/customcontrols\"\n"
                                "Item { width: 400; height: 200\n ModelTable { objectName: \"startingListTable\"\n"
                                "  anchors.fill: parent\n  columns: "
                                + columns + " } }");
    QVERIFY(form);
    const QString path = fixture.path(QStringLiteral("start.xlsx"));
    QVERIFY(fixture.excel().exportToExcelStartingList(form, QStringLiteral("startingListTable"), list, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    const QString date = start.toString(m_shared->fixture().app().dateFormatString());
    timed.replaceInStrings(QStringLiteral("<date>"), date);
    QCOMPARE(back.row(1), header);
    QCOMPARE(back.row(2), timed);
    QCOMPARE(back.row(3), untimed);
    QCOMPARE(back.rowCount(), 3);

    // A form without that list writes nothing.
    const QString none = fixture.path(QStringLiteral("none.xlsx"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcelStartingList"));
    // The same form and a good list, with only the name of the table wrong.
    QVERIFY(!fixture.excel().exportToExcelStartingList(form, QStringLiteral("otherTable"), list, none));
    QVERIFY(!QFile::exists(none));
}

void TestExcelLists::editEventsBibCell()
{
    ExportFixture &fixture = *m_fixture;
    // 61 seconds after ten, so the events are at 10:01:01.
    const qint64 at = TEN_O_CLOCK + 61 * SECOND;
    const qint64 stop = Vek3Enum::QSTOP;
    // An event is given as index, bib, run, logical channel, physical channel, flags and ticks.
    // The events differ in their flags, one flag or combination for each form of the bib cell; the
    // last has bib 0.
    fixture.addEvents({{0, 5, 1, stop, 1, STOP_BIT_FLAG, at, {}},
                       {1, 6, 1, stop, 1, STOP_BIT_FLAG | FORERUNNER_FLAG | NP_FLAG, at, {}},
                       {2, 7, 1, stop, 1, STOP_BIT_FLAG | ANN_FLAG, at, {}},
                       {3, 8, 1, stop, 1, STOP_BIT_FLAG | SKIPPED_FLAG, at, {}},
                       {4, 9, 1, stop, 1, STOP_BIT_FLAG | SKIPPED_FLAG | FORERUNNER_FLAG, at, {}},
                       {5, 10, 1, stop, 1, STOP_BIT_FLAG | SKIPPED_LAP_FLAG, at, {}},
                       {6, 11, 2, stop, 1, STOP_BIT_FLAG | NA_FLAG | KEYB_FLAG, at, {}},
                       {7, 0, 1, stop, 1, STOP_BIT_FLAG, at, {}}});
    SortFilterProxyModel *events = fixture.proxy("EventsListsProxyModel", fixture.race().eventsModel,
                                                 "sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(events);
    QCOMPARE(events->count(), 8);
    const QString path = fixture.path(QStringLiteral("events.xlsx"));
    QVERIFY(fixture.excel().exportToExcelEditEvents(events, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    const QStringList middle = timeAndChannels(at, stop);
    const auto row = [&middle](const QString &index, const QString &bib, const QString &run) {
        // The index is written one higher than stored, then come the bib cell, the time, the two
        // channels and the run.
        return QStringList{index, bib} + middle + QStringList{run};
    };
    QCOMPARE(back.row(1), row("1", "5", "1"));
    // Forerunner and DNS are prefixes, put together before the bib in this order.
    QCOMPARE(back.row(2), row("2", "F DNS 6", "1"));
    // ANN takes the place of the bib, as SKL does for a skipped lap below; a skipped event has an
    // empty cell.
    QCOMPARE(back.row(3), row("3", "ANN", "1"));
    QCOMPARE(back.row(4), row("4", "", "1"));
    // Skipping removes the bib but not the forerunner's prefix, so "F " remains with its trailing
    // space.
    QCOMPARE(back.row(5), row("5", "F ", "1"));
    QCOMPARE(back.row(6), row("6", "SKL", "1"));
    // The keyboard flag adds a seventh cell with a star; DNF goes before the bib.
    QCOMPARE(back.row(7), row("7", "DNF 11", "2") + QStringList{"*"});
    // Bib 0 writes no cell at all, which differs from the empty one of the skipped event in row 4.
    QCOMPARE(back.row(8), row("8", ABSENT, "1"));
    QCOMPARE(back.rowCount(), 8);
}

void TestExcelLists::editEventsOfShowJumping()
{
    ExportFixture &fixture = *m_fixture;
    fixture.race().setProgramType(RunningRace::SHOW_JUMPING);
    const qint64 at = TEN_O_CLOCK;
    fixture.addEvents({{0, 5, 1, Vek3Enum::QSTART, 1, START_BIT_FLAG | KEYB_FLAG, at, {}},
                       {1, 5, 101, Vek3Enum::QSTART, 1, START_BIT_FLAG, at, {}}});
    SortFilterProxyModel *events = fixture.proxy("EventsListsProxyModel", fixture.race().eventsModel,
                                                 "sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(events);
    const QString path = fixture.path(QStringLiteral("jumping.xlsx"));
    QVERIFY(fixture.excel().exportToExcelEditEvents(events, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    const QStringList middle = timeAndChannels(at, Vek3Enum::QSTART);
    // Show jumping puts one more cell after the run: 1 for run 1 and 2 for run 101. The star of
    // the keyboard event therefore moves from column 7 to 8.
    QCOMPARE(back.row(1), (QStringList{"1", "5"} + middle + QStringList{"1", "1", "*"}));
    QCOMPARE(back.row(2), (QStringList{"2", "5"} + middle + QStringList{"101", "2"}));
}

void TestExcelLists::pcOnlineNewestFirst_data()
{
    QTest::addColumn<int>("configuration");
    QTest::newRow("without bibs") << int(POEnum::NO_ASSEGNAZIONE_PETTORALI);
    QTest::newRow("vintage cars: with the run") << int(POEnum::AUTOSTORICHE);
}

void TestExcelLists::pcOnlineNewestFirst()
{
    QFETCH(int, configuration);
    ExportFixture &fixture = *m_fixture;
    PrgPcOnline program(&fixture.race());
    // Configured before it is lent, so the race never sees the program with another configuration.
    program.setConfiguration(POEnum::Configuration(configuration));
    fixture.race().setProgramType(RunningRace::PC_ONLINE);
    fixture.race().lendProgram(&program);
    const qint64 first = TEN_O_CLOCK + SECOND;
    const qint64 second = TEN_O_CLOCK + 2 * SECOND;
    const qint64 third = TEN_O_CLOCK + 3 * SECOND;
    fixture.addEvents({{0, 5, 3, Vek3Enum::QSTOP, 1, STOP_BIT_FLAG, first, {}},
                       {1, 6, 3, Vek3Enum::QSTOP, 1, STOP_BIT_FLAG | NP_FLAG, second, {}},
                       {2, 7, 3, Vek3Enum::QSTOP, 1, STOP_BIT_FLAG | KEYB_FLAG, third, {}}});
    // The proxy sorts upwards by index, so the newest passage coming first in the workbook is the
    // export's own doing.
    SortFilterProxyModel *events = fixture.proxy("EventsListsProxyModel", fixture.race().eventsModel,
                                                 "sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(events);
    QCOMPARE(events->count(), 3);
    const QString path = fixture.path(QStringLiteral("online.xlsx"));
    QVERIFY(fixture.excel().exportToExcelPcOnline(events, path));
    // The channels are named as the program names them.
    const bool withRun = configuration == POEnum::AUTOSTORICHE;
    // The date follows the channels, and the run, 3 for these events, is expected only in the
    // vintage-car configuration. A star comes last, in column 7 or 8 accordingly.
    const auto row = [withRun](const QString &index, const QString &bib, qint64 ticks) {
        return QStringList{index, bib} + timeAndChannels(ticks, Vek3Enum::QSTOP)
            + QStringList{DateTime::displayDate(ticks)} + (withRun ? QStringList{"3"} : QStringList());
    };
    const QStringList newest = row("3", "7", third) + QStringList{"*"};
    const QStringList middle = row("2", "DNS 6", second);
    const QStringList oldest = row("1", "5", first);
    // The expected rows have to be composed before this line, because the channel names depend on
    // the program being lent.
    fixture.race().lendProgram(nullptr);
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), newest);
    QCOMPARE(back.row(2), middle);
    QCOMPARE(back.row(3), oldest);
    // Its columns are sized to their content.
    QVERIFY(back.widths().contains("F"));
}

void TestExcelLists::printoutLimitsStatus()
{
    ExportFixture &fixture = *m_fixture;
    const qint64 at = TEN_O_CLOCK + 5 * SECOND;
    const qint64 stop = Vek3Enum::QSTOP;
    fixture.addEvents({{0, 5, 2, stop, 1, STOP_BIT_FLAG, at, {}},
                       {1, 6, 2, stop, 1, STOP_BIT_FLAG | ANN_FLAG, at, {}},
                       {2, 7, 2, stop, 1, STOP_BIT_FLAG | SKIPPED_FLAG | NA_FLAG, at, {}},
                       {3, 8, 2, stop, 1, STOP_BIT_FLAG | NA_FLAG, at, {}},
                       {4, 9, 2, stop, 1, STOP_BIT_FLAG | NP_FLAG | KEYB_FLAG, at, {}}});
    SortFilterProxyModel *events = fixture.proxy("EventsListsProxyModel", fixture.race().eventsModel,
                                                 "sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(events);
    const QString path = fixture.path(QStringLiteral("limits.xlsx"));
    QVERIFY(fixture.excel().exportToExcelPrintoutLimits(events, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // The bib stays plain in this export, even for an annulled or skipped event; the state goes
    // into the sixth cell, which otherwise has the run.
    const auto row = [at](const QString &index, const QString &bib, const QString &sixth) {
        return QStringList{index, bib, DateTime::displayCronoTime(at), DateTime::displayDate(at),
                           Utils::getLogicalChannelString(Vek3Enum::QSTOP, 0), sixth};
    };
    QCOMPARE(back.row(1), row("1", "5", "2"));
    QCOMPARE(back.row(2), row("2", "6", "ANN"));
    // This event has both the skipped and the NA flag, and skipped wins; the next one has NA alone
    // and gives DNF.
    QCOMPARE(back.row(3), row("3", "7", "SKIPPED"));
    QCOMPARE(back.row(4), row("4", "8", "DNF"));
    QCOMPARE(back.row(5), row("5", "9", "DNS") + QStringList{"*"});
}

void TestExcelLists::simpleStopwatch_data()
{
    QTest::addColumn<bool>("speeds");
    QTest::addColumn<bool>("bibs");
    QTest::newRow("speeds and bibs") << true << true;
    QTest::newRow("bibs, no speeds") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestExcelLists::simpleStopwatch()
{
    QFETCH(bool, speeds);
    QFETCH(bool, bibs);
    ExportFixture &fixture = *m_fixture;
    RunningRace &race = fixture.race();
    PrgSimpleStopwatch program(&race);
    program.isHandleBibNumber = bibs;
    race.setProgramType(RunningRace::SIMPLE_STOPWATCH);
    race.lendProgram(&program);
    // A length for the stop channel is what brings the speed columns into the export; without one
    // they are left out.
    if (speeds)
        race.averageSpeedLength.set({{Vek3Enum::QSTOP, 100}});
    fixture.addAthlete(qint64(7), QStringLiteral("Verdi"), QString());
    // The athlete was added after the race was opened, so the results have to take up the list
    // again before they can give the surname Verdi.
    race.resultsModel->refreshAthleteList();

    Result finish;
    finish.Index = 2;
    finish.BibNumber = 7;
    finish.Run = 1;
    finish.LogicalChannel = Vek3Enum::QSTOP;
    finish.Aux2 = qint64(7);
    finish.RunTime = 62 * SECOND;
    finish.LapTime = 30 * SECOND;
    finish.Gap = SECOND;
    finish.AverageSpeedStSp = 12.5;
    Result lap;
    lap.Index = 1;
    lap.Run = 1;
    lap.LogicalChannel = 1;
    lap.RunTime = 32 * SECOND;
    // The lap goes in before the finish, and the workbook is expected to have them the other way
    // round.
    race.resultsModel->add(lap);
    race.resultsModel->add(finish);
    SortFilterProxyModel *results = fixture.proxy("SimpleStopwatchResultsListsProxyModel", race.resultsModel);
    QVERIFY(results);
    QCOMPARE(results->count(), 2);
    const QString path = fixture.path(QStringLiteral("stopwatch.xlsx"));
    QVERIFY(fixture.excel().exportToExcelSimpleStopwatch(results, path));
    // The program and the speed lengths are taken back before the checks that follow, as a failed
    // check would leave the function without doing it.
    race.lendProgram(nullptr);
    race.averageSpeedLength.set({});
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));

    // The last result first.
    QStringList newest{Utils::getLogicalChannelString(Vek3Enum::QSTOP, 0) + QStringLiteral(" 2"),
                       DateTime::displayNetTime(62 * SECOND, 0), DateTime::displayNetTime(30 * SECOND, 0),
                       QStringLiteral("+") + DateTime::displayNetTime(SECOND, 0)};
    // The lap has neither a lap time nor a gap, so its row ends after two cells unless something
    // is written further right.
    QStringList oldest{Utils::getLogicalChannelString(1, 0), DateTime::displayNetTime(32 * SECOND, 0)};
    // The speeds take columns 5 and 6, so the lap's missing columns 3 and 4 now show as absent.
    // Values have three decimals: 12.5 becomes 12.500, and a speed that was not set is written as
    // 0.000.
    if (speeds) {
        newest << "12.500" << "0.000";
        oldest << ABSENT << ABSENT << "0.000" << "0.000";
    }
    if (bibs) {
        newest << "7" << "Verdi";
        // With speeds the two gaps are already in the row. Without them the bib and the surname
        // move to columns 5 and 6, and the gaps have to be added here.
        if (!speeds)
            oldest << ABSENT << ABSENT;
        // The lap has no bib, so its bib cell is absent, while the surname cell is written empty.
        oldest << ABSENT << "";
    }
    QCOMPARE(back.row(1), newest);
    QCOMPARE(back.row(2), oldest);
}

template struct DravoTest::Registration<TestExcelLists>;

#include "tst_excellists.moc"
