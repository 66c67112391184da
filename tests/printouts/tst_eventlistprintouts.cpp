// The event list printouts: the frame of printEvents around its timing
// lines (with and without a run row, an empty list, the reduced form given
// back also after an error), printEventsNumbers with bib and group rows and
// names fitted to 17 columns, the error path without a footer, and the
// last-events task on the global pool.

#include "testmain.h"

#include "listrows.h"
#include "openrace.h"
#include "printerfixture.h"
#include "racefile.h"
#include "timinglinecase.h"

#include "app/application.h"
#include "entities/race.h"
#include "app/infobarmessage.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace PrintoutsTest;

namespace {

using Rows = QVector<ListRowValues>;

// The roles the list source offers to both printouts. A row may fill only some of them: eventRow
// sets the index alone, numberRow the other four.
const QStringList EVENT_ROLES = {"RowIndex", "BibNumber", "Run", "LogicalChannel", "Flag"};

// What the title "Events" is expected to record. The line end is written out as backslash letters,
// so a golden piece stays on one line of text.
const QStringList TITLE = {"L|***Events***", "N|\\r\\n", "N|\\r\\n"};
// The empty piece expected after the title and run row, before the first list row. It is missing
// when the printout fails on its source, which is how the error test tells the two stages apart.
const QString OPENING = QStringLiteral("N|");

// Names an event only by its index in the race's events model; the printout has to fetch the rest
// from there.
ListRowValues eventRow(int rowIndex)
{
    return ListRowValues{{"RowIndex", QString::number(rowIndex)}};
}

// Carries the values themselves, so the row needs no stored event. For a group start row the bib
// number is the group number.
ListRowValues numberRow(int bib, int run, int channel, qint64 flags)
{
    return ListRowValues{{"BibNumber", QString::number(bib)},
                         {"Run", QString::number(run)},
                         {"LogicalChannel", QString::number(channel)},
                         {"Flag", QString::number(flags)}};
}

// The total is the number of list rows, not of events found: a row whose index has no event still
// counts.
QStringList totalAndFooter(int total)
{
    return QStringList{"N|\\r\\n", QStringLiteral("L|Total: %1").arg(total)} + goldenPieces(QStringLiteral("list_footer"));
}

// The day's ticks of a typed time on the race day.
qint64 onRaceDay(const QString &time)
{
    // Date and time are parsed apart and added, giving ticks that can be compared with limits made
    // from the same day and a time.
    qint64 date = 0;
    qint64 ticks = 0;
    DateTime::stringToDateWithPoint(QStringLiteral("14/03/2026"), &date, '/', nullptr);
    DateTime::stringToTimeWithPoint(time, &ticks, false, ':', '.');
    return date + ticks;
}

} // namespace

// All slots share one open race, and Qt Test runs them in the order they are declared. The slot
// that closes the race must therefore stay last; a slot added after it would find no open race.
class TestEventListPrintouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printEventsFrame_data();
    void printEventsFrame();
    void reducedFormIsGivenBackAfterAnError();
    void numbersOfASingleStartRace();
    void groupsThatDidNotStart();
    void lastEventsWithTimeLimits_data();
    void lastEventsWithTimeLimits();
    void lastEventsOfARaceClosedMeanwhile();

private:
    Printer &printer() { return m_race->printer(); }
    RunningRace &race() { return m_race->race(); }
    QStringList printEvents(const Rows &rows, const QString &title, bool reduced, int run);
    QStringList printNumbers(const Rows &rows, int run);
    QStringList lineOf(int rowIndex, bool reduced);
    std::unique_ptr<ListRace> m_race;
};

// A failed check in here makes Qt Test skip the test slots, which all rely on these events,
// athletes and the group.
void TestEventListPrintouts::initTestCase()
{
    m_race = std::make_unique<ListRace>();
    QVERIFY(m_race->open().race());
    // Bibs 1 to 10 at 10:00:01 to 10:00:10, bib 5 without a time.
    for (int bib = 1; bib <= 10; ++bib) {
        // The bib is padded to two digits, so bib 3 gives "10:00:03.00" and bib 10 gives
        // "10:00:10.00".
        const qint64 at = onRaceDay(QStringLiteral("10:00:%1.00").arg(bib, 2, 10, QLatin1Char('0')));
        // storedEvent takes seconds and multiplies by the tick rate again, hence the division.
        const EventPtr event = storedEvent(race(), bib, 1, Vek3Enum::QSTOP, double(at) / TICKS_PER_SECOND, STOP_BIT_FLAG);
        QVERIFY(event);
        // The event stays in the list without its time: the count below is still 10, while the
        // time limit rows expect bib 5 to be left out.
        if (bib == 5)
            event->setTicks(boost::none);
    }
    QCOMPARE(race().eventsModel->count(false), 10);
    const QVariant idRace = race().getIdRace();
    const QString athlete = QStringLiteral(
        "INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name) VALUES (:id, :race, :bib, :surname, :name)");
    // Chosen for the 17-column name field: "Rossi Mario" has 11 characters and is padded with 6
    // blanks, the second has 19 letters, and the third has 20 characters with a blank as its
    // sixteenth.
    const struct
    {
        int bib;
        const char *surname;
        const char *name;
    } athletes[] = {{5, "Rossi", "Mario"}, {6, "Abcdefghijklmnopqrs", ""}, {7, "Verdi", "Giuseppin Anna"}};
    for (const auto &a : athletes)
        DravoTest::RaceFile::exec(athlete, {{":id", DravoTest::RaceFile::newKey()},
                                            {":race", idRace},
                                            {":bib", a.bib},
                                            {":surname", QString::fromLatin1(a.surname)},
                                            {":name", QString::fromLatin1(a.name)}});
    // The group is written straight to the race file, past the model, so the model has to be
    // refreshed before the printer can find "Juniors".
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 0, QStringLiteral("Juniors")), 20, 29);
    race().groupsModel->refresh();
}

void TestEventListPrintouts::cleanupTestCase()
{
    m_race.reset();
}

// The source is declared before the proxy and so outlives it. The recorder is made just before the
// call, so that the pieces are those of this one printout.
QStringList TestEventListPrintouts::printEvents(const Rows &rows, const QString &title, bool reduced, int run)
{
    ListRows source(EVENT_ROLES, rows);
    EventsListsProxyModel proxy;
    proxy.setSource(&source);
    PieceRecorder recorder(printer());
    printer().printEvents(&proxy, title, reduced, run);
    return recorder.pieces();
}

// The title is fixed to the one TITLE expects.
QStringList TestEventListPrintouts::printNumbers(const Rows &rows, int run)
{
    ListRows source(EVENT_ROLES, rows);
    EventsListsProxyModel proxy;
    proxy.setSource(&source);
    PieceRecorder recorder(printer());
    printer().printEventsNumbers(&proxy, QStringLiteral("Events"), run);
    return recorder.pieces();
}

// The timing line of one event as its own printout prints it.
QStringList TestEventListPrintouts::lineOf(int rowIndex, bool reduced)
{
    EventPtr event;
    // An index beyond the events gives no pieces, which is what the frame test expects for index
    // 50.
    if (!race().eventsModel->getEventAtIndex(rowIndex, event))
        return {};
    // printEvent takes no argument for the reduced form, so the printer's switch is set around the
    // call and put back for the printout under test.
    const bool was = printer().isReducedPrintout;
    printer().isReducedPrintout = reduced;
    PieceRecorder recorder(printer());
    printer().printEvent(event, boost::none, 1);
    printer().isReducedPrintout = was;
    return recorder.pieces();
}

void TestEventListPrintouts::printEventsFrame_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<int>("run");

    QTest::newRow("run 0: no run row") << Rows{eventRow(0), eventRow(3)} << false << 0;
    // The indexes run backwards, so the lines must follow the list's order and not the model's.
    QTest::newRow("run 2, reduced") << Rows{eventRow(9), eventRow(1)} << true << 2;
    // The model holds 10 events, so index 50 prints no line, yet the total is 2.
    QTest::newRow("an index without event counts") << Rows{eventRow(2), eventRow(50)} << false << 0;
    QTest::newRow("empty: frame only") << Rows{} << false << 0;
}

void TestEventListPrintouts::printEventsFrame()
{
    QFETCH(Rows, rows);
    QFETCH(bool, reduced);
    QFETCH(int, run);
    // The expected pieces are put together first. lineOf prints through the same printer, with a
    // recorder of its own that is gone before the printout under test starts.
    QStringList expected = TITLE;
    // Run 0 leaves the row out here, whereas printEventsNumbers prints "Run All" for it.
    if (run != 0)
        expected << QStringLiteral("N|Run %1\\r\\n").arg(run);
    expected << OPENING;
    for (const ListRowValues &row : rows)
        expected << lineOf(row.value("RowIndex").toInt(), reduced);
    expected << totalAndFooter(rows.size());
    QCOMPARE(printEvents(rows, QStringLiteral("Events"), reduced, run), expected);
    // The reduced form was only an argument of the call; the printer's switch must be off again
    // even when it was true.
    QCOMPARE(printer().isReducedPrintout.load(), false);
}

void TestEventListPrintouts::reducedFormIsGivenBackAfterAnError()
{
    // A plain object offers no list to read, which makes printEvents fail after the title and run
    // row.
    QObject notAList;
    // Both starting values are needed: a printer that simply cleared the switch after an error
    // would pass with false and fail with true.
    for (bool before : {false, true}) {
        printer().isReducedPrintout = before;
        // The expected critical message has to be announced before the call that logs it.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printEvents"));
        // A new spy in each pass, so the count below is that of one error.
        QSignalSpy notices(&m_race->open().app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
        PieceRecorder recorder(printer());
        printer().printEvents(&notAList, QStringLiteral("Events"), true, 3);
        // The title and run row stay; no opening piece, total or footer.
        QCOMPARE(recorder.pieces(), TITLE + QStringList{"N|Run 3\\r\\n"});
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().startsWith(QLatin1String("Error printing events: ")));
        QCOMPARE(printer().isReducedPrintout.load(), before);
    }
    // The second pass left the switch on; the slots that follow need it off.
    printer().isReducedPrintout = false;
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printEventsNumbers"));
    PieceRecorder recorder(printer());
    printer().printEventsNumbers(nullptr, QStringLiteral("Events"), 0);
    QCOMPARE(recorder.pieces(), TITLE + QStringList{"N|Run All\\r\\n"});
}

// Names fitted to 17 columns: padded, 19 letters cut with ".", a cut after
// a blank keeps the blank.
void TestEventListPrintouts::numbersOfASingleStartRace()
{
    // The last row has the NP flag on a start but is still printed as a bib, because the race is
    // not of the group start type here. Bib 3 has no athlete, so its name is 17 blanks.
    const Rows rows{numberRow(5, 1, Vek3Enum::QSTOP, 0), numberRow(6, 1, Vek3Enum::QSTOP, 0),
                    numberRow(7, 1, Vek3Enum::QSTOP, 0), numberRow(3, 1, Vek3Enum::QSTART, NP_FLAG)};
    // The long name keeps 16 letters, A to P, and a point. "VERDI Giuseppin Anna" keeps 16
    // characters too, the last a blank, and the seventeenth column is then a blank instead of the
    // point.
    const QStringList expected = TITLE + QStringList{"N|Run 1\\r\\n", OPENING,
                                                     "N|    5 ", "N|ROSSI Mario      \\r\\n",
                                                     "N|    6 ", "N|ABCDEFGHIJKLMNOP.\\r\\n",
                                                     "N|    7 ", "N|VERDI Giuseppin  \\r\\n",
                                                     "N|    3 ", "N|                 \\r\\n"}
                                 + totalAndFooter(4);
    QCOMPARE(printNumbers(rows, 1), expected);
}

// Under the group start type a start row with the NP flag is printed as "Gr" with the group's
// number and name. The row for 5 lacks the flag and stays a bib with its athlete.
void TestEventListPrintouts::groupsThatDidNotStart()
{
    const int programType = race().programType();
    race().setProgramType(RunningRace::GROUP_START);
    // Group 1 is index 0 of run 1; group 9 the run does not hold.
    const Rows rows{numberRow(1, 1, Vek3Enum::QSTART, NP_FLAG), numberRow(9, 1, Vek3Enum::QSTART, NP_FLAG),
                    numberRow(5, 1, Vek3Enum::QSTART, 0)};
    const QStringList pieces = printNumbers(rows, 0);
    // Put back before the comparison, since a failing QCOMPARE returns from the slot at once and
    // would leave the type changed for later slots.
    race().setProgramType(programType);
    const QStringList expected = TITLE + QStringList{"N|Run All\\r\\n", OPENING,
                                                     "N|Gr", "N|  1 ", "N|Juniors          \\r\\n",
                                                     "N|Gr", "N|  9 ", "N|                 \\r\\n",
                                                     "N|    5 ", "N|ROSSI Mario      \\r\\n"}
                                 + totalAndFooter(3);
    QCOMPARE(pieces, expected);
}

void TestEventListPrintouts::lastEventsWithTimeLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<int>>("bibs");

    const QString early = QStringLiteral("09:00:00.00");
    const QString late = QStringLiteral("11:00:00.00");
    QTest::newRow("count 0: every event, not the one without time")
        << 0 << early << late << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10};
    // The last three places of ten hold bibs 8, 9 and 10, as bib and index differ by one.
    QTest::newRow("3 of 10: indexes 7, 8, 9") << 3 << early << late << QList<int>{8, 9, 10};
    QTest::newRow("above the count: all") << 20 << early << late << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10};
    QTest::newRow("negative: none") << -1 << early << late << QList<int>{};
    // Bibs 2 and 4 lie exactly on the limits and are both expected.
    QTest::newRow("limits inclusive") << 0 << QStringLiteral("10:00:02.00") << QStringLiteral("10:00:04.00")
                                      << QList<int>{2, 3, 4};
    QTest::newRow("empty from: none") << 0 << QString() << late << QList<int>{};
}

void TestEventListPrintouts::lastEventsWithTimeLimits()
{
    QFETCH(int, count);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<int>, bibs);
    // The lambda is connected directly and so runs on the thread that emits the signal, here one
    // of the pool; the lock guards the list against that.
    QMutex mutex;
    QList<int> printed;
    const QMetaObject::Connection connection = connect(
        &printer(), &Printer::eventPrinted, this,
        [&](const EventPtr &event, int) {
            QMutexLocker lock(&mutex);
            printed << int(event->getBibNumber());
        },
        Qt::DirectConnection);
    const QString day = QStringLiteral("14/03/2026");
    printer().printLastEventsWithTimeLimits(count, from, day, to, day);
    // The printout runs on after the call returns. Only when the task has finished is the list
    // complete and read without the lock.
    printer().lastEventsTask.waitForFinished();
    // The lambda holds references to this slot's locals, so the connection must end before the
    // slot returns, also when the comparison fails.
    disconnect(connection);
    QCOMPARE(printed, bibs);
}

// The task prints from the copies it was given: closing the race while it
// runs ends it cleanly.
void TestEventListPrintouts::lastEventsOfARaceClosedMeanwhile()
{
    const QString day = QStringLiteral("14/03/2026");
    printer().printLastEventsWithTimeLimits(0, QStringLiteral("09:00:00.00"), day, QStringLiteral("11:00:00.00"), day);
    // Closed without waiting first, so the task may be anywhere in its work. Nothing is claimed
    // about how much it printed, only that it ends.
    m_race->open().close();
    printer().lastEventsTask.waitForFinished();
    QVERIFY(printer().lastEventsTask.isFinished());
}

// Nothing else here uses this specialisation, so without the explicit instantiation the template
// would not be instantiated for the class.
template struct DravoTest::Registration<TestEventListPrintouts>;

#include "tst_eventlistprintouts.moc"
