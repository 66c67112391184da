// The lap line over a real race file, the workers' threads and raw buffer 2:
// what a lap input becomes by the program's skip and lap modes, automatic
// and manual numbering, the operator's confirmation, a last lap turned into
// the finish, and the operator's bib entry without an input (step 1).

#include "crossthreadspy.h"
#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

// The lap lies 100000 ticks after the start, so a bib with a start gets a positive run time. Tests
// place further events at small offsets such as LAP_TICKS + 500 or LAP_TICKS - 100, because
// storedAt() and eventsAt() tell events apart by their ticks.
constexpr qint64 START_TICKS = 1000000;
constexpr qint64 LAP_TICKS = 1100000;
// Flag values are single bits and are tested with &, since one event can carry several: STOP_BIT |
// NA is 4 + 256 = 260.
constexpr qint64 START_BIT = 1;
constexpr qint64 LAP_BIT = 2;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 ANNULLED = 32;
constexpr qint64 KEYB = 64;
constexpr qint64 NA = 256;
// Masked out with ~OWNER where a test compares the whole flag value, so that this bit cannot
// decide the result.
constexpr qint64 OWNER = 131072;
constexpr int BIB_ENTRY = 1;
constexpr qint64 SKIPPED = 32768;
// Holds ANNULLED (0x20) and SKIPPED (0x8000) besides two further bits. validLap() hands it to the
// search, and the tests rely on it to keep annulled and skipped passages from being found.
constexpr qint64 VALID_MASK = 0x408030;
constexpr int GENERIC = Vek3Enum::QLAP_GENERIC;
constexpr int WAIT_MS = 5000;

LapThread &lapLine(StartLine &line)
{
    return *line.program().lapThread;
}

// A lap input of the lap line (bib 0: none) into buffer 2.
void lapInput(qint64 ticks, int channel, int bib = 0)
{
    // A fresh id for each call keeps two inputs with equal ticks apart as separate events.
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(channel);
    // altF3GivesTheInputBackOnce() expects this same channel 2 on the input that comes back, so
    // the two have to change together.
    event->setPhysicalChannel(2);
    // With bib 0 the setter is not called at all: the event goes in as one that names no athlete,
    // and the line has to find the bib itself.
    if (bib != 0)
        event->setBibNumber(bib);
    // The call only queues the event; the lap line's thread takes it later. Callers therefore wait
    // for the stored event before they check anything.
    RawEventsListModel::putEventSafe(RawEventsListModel::LAP_BUFFER, event);
}

// Waits up to WAIT_MS until the lap line has nothing left to do. No single condition is enough:
// the thread may sit at step 0 waiting for a message while an input has just reached the buffer or
// message 1/11 is still queued. It returns false instead of failing, so callers wrap it in
// QVERIFY.
bool lapIdle(StartLine &line)
{
    LapThread &lap = lapLine(line);
    QVariant first;
    QVariant second;
    const bool idle = DravoTest::waitFor(
        [&] {
            return lap.step() == 0 && lap.isWaitingForMessage() && !lap.isKeyEntryWaiting()
                   && !Utils::findMessage(1, 11, first, second, false)
                   && !RawEventsListModel::hasEvents(RawEventsListModel::LAP_BUFFER);
        },
        WAIT_MS);
    // The states are read again here, after the wait has ended, so the warning may show values
    // that moved on since the last poll.
    if (!idle)
        qWarning() << "lap line busy: step" << lap.step() << "waiting" << lap.isWaitingForMessage() << "key entry"
                   << lap.isKeyEntryWaiting() << "message" << Utils::findMessage(1, 11, first, second, false)
                   << "buffer" << RawEventsListModel::hasEvents(RawEventsListModel::LAP_BUFFER);
    return idle;
}

// Stores the start directly through the events model, without passing an input through the start
// line. Lap tests need it because a lap without a start has no run time and takes other paths.
EventPtr startBib(StartLine &line, int bib, qint64 ticks = START_TICKS)
{
    return line.events().storeBasic(QVariant(), bib, 1, Vek3Enum::QSTART, 1, ticks, START_BIT);
}

// Finds the passage of a bib on a logical channel and gives a null pointer when there is none. The
// lap argument is that channel, so Vek3Enum::QSTOP looks up the finish and 2 looks up lap 2.
EventPtr validLap(StartLine &line, int bib, int lap)
{
    return line.events().findPrevious(QVariant(), bib, 1, lap, EventPtr(), 0, VALID_MASK);
}

// Waits for the lap line's entry on field, types text and ends with key.
bool typeLap(StartLine &line, const char *field, const QString &text, int key, int modifiers = 0)
{
    QObject *item = line.open().page()->findChild<QObject *>(QLatin1String(field));
    if (!item)
        return false;
    LapThread &lap = lapLine(line);
    const KeyControl &control = lap.keyControl();
    // All three conditions are needed: the entry must belong to this field, must be waiting for a
    // key, and the field must be in edit. A key sent earlier could go to a previous entry or to
    // none.
    if (!DravoTest::waitFor(
            [&] {
                // Busy: the field is linked to the entry, so the key reaches it.
                return control.getItem() == item && control.isWaitingForKey() && item->property("isEditActive").toBool();
            },
            WAIT_MS)) {
        qWarning() << "no lap entry on" << field << ": entry on the field" << (control.getItem() == item)
                   << "waiting for a key" << control.isWaitingForKey() << "field active"
                   << item->property("isEditActive") << "lap step" << lap.step() << "lap edit status"
                   << int(lap.editStatus()) << "held for the start line" << lap.waitingForStartEdit.load()
                   << "start edit status" << int(line.start().editStatus()) << "typed bib" << lap.typedNumber.load();
        return false;
    }
    // The text has to be in place before the key, because the key ends the entry with whatever the
    // field holds. A true result says that keyPressed was invoked, not that the lap thread has
    // finished with it, so callers wait for the effect afterwards.
    item->setProperty("text", text);
    return QMetaObject::invokeMethod(item, "keyPressed", Q_ARG(int, key), Q_ARG(int, modifiers));
}

// Ends the lap line's entries with key (typing text first when given) until
// the line is idle: an entry that starts again is ended as well.
bool endLapEntries(StartLine &line, int key, const QString &text = QString())
{
    // A missing field makes the result false at once, through the && in front of the wait.
    QObject *item = line.open().page()->findChild<QObject *>(QStringLiteral("txtLapNumber"));
    return item && DravoTest::waitFor(
                       [&] {
                           // The polled condition also acts: each round first looks for the idle
                           // state, then ends an entry that is open, and reports false so that the
                           // next round looks again. If the line is idle from the beginning, no
                           // key is sent. Unlike lapIdle() it does not look for message 1/11,
                           // which is why callers follow it with lapIdle().
                           LapThread &lap = lapLine(line);
                           if (lap.step() == 0 && lap.isWaitingForMessage() && !lap.isKeyEntryWaiting()
                               && !RawEventsListModel::hasEvents(RawEventsListModel::LAP_BUFFER))
                               return true;
                           if (lap.isKeyEntryWaiting() && item->property("isEditActive").toBool()) {
                               // Set anew in each round, since an entry that opens again need not
                               // still hold the earlier text.
                               if (!text.isEmpty())
                                   item->setProperty("text", text);
                               QMetaObject::invokeMethod(item, "keyPressed", Q_ARG(int, key), Q_ARG(int, 0));
                           }
                           return false;
                       },
                       WAIT_MS);
}

// The lap line's bib entry without an input, as the bib field's focus opens it.
void openLapEntry(StartLine &line)
{
    // The status comes before the message: the lap thread may take the message as soon as it is
    // posted, and would otherwise run while the old status still stands.
    lapLine(line).setEditStatus(SIEnum::LAP_EDIT_ACTIVE);
    Utils::postMessage(1, BIB_ENTRY);
}

// Reads the event again by its id, because a pointer kept by a test may still show the flags and
// bib from the time it was stored. A null event gives null back.
EventPtr fromFile(const EventPtr &event)
{
    return event ? Wenlo::Vek3::Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
}

// Counts annulled and skipped events too. That makes a copy of an impulse visible: the original
// and its copy at the same ticks give 2, whatever became of either.
int eventsAt(StartLine &line, qint64 ticks)
{
    int count = 0;
    for (const EventPtr &event : line.storedEvents())
        count += event->getTicks() == boost::optional<qint64>(ticks) ? 1 : 0;
    return count;
}

// The printed texts, joined.
struct PrintedTexts
{
    explicit PrintedTexts(Printer *printer)
    {
        // The lambda writes into this object and the connection has no context object that would
        // end it, so the handle is kept for the destructor.
        connection = QObject::connect(printer, &Printer::newText, [this](const QString &text, bool) { all += text; });
    }
    // Without the disconnect a later print would append to a destroyed string. In the tests the
    // object is declared after the StartLine and so goes before it.
    ~PrintedTexts() { QObject::disconnect(connection); }
    QString all;
    QMetaObject::Connection connection;
};

} // namespace

// Qt Test runs the private slots as test functions and takes the rows of a test from the slot with
// the same name plus _data. The member lapInput() hides the helper of that name, so the tests have
// to write ::lapInput() to send an input. As the class sits in a .cpp file with Q_OBJECT, its moc
// file is included at the end.
class TestLapLine : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void lapInput_data();
    void lapInput();
    void runningLapDisplayClearsTheSelection();
    void automaticConfirmation();
    void rankHeldBackByACalculationIsShownAfterIt();
    void secondPassageOnTheSameLapLosesItsBib();
    void manualNumbering_data();
    void manualNumbering();
    void lastLapBecomesTheFinish();
    void genericLapWithoutStartBecomesTheStart();
    void sameTimeForTheNextThenReturnZeroAnnulsTheCopy();
    void storedFinishIsAskedFirst_data();
    void storedFinishIsAskedFirst();
    void altF3GivesTheInputBackOnce();
    void stepOneKeys_data();
    void stepOneKeys();
    void substitution_data();
    void substitution();
    void categoryBox_data();
    void categoryBox();
    void altF4ClearsFlagsButNotADeclaration();
};

// Runs before each test function and each data row, so the filter is in force again whatever ran
// before.
void TestLapLine::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestLapLine::lapInput_data()
{
    QTest::addColumn<int>("skipMode");
    QTest::addColumn<int>("programType");
    QTest::addColumn<int>("selectedBib");
    QTest::addColumn<int>("channel");
    // The bib of the valid passage on lap 2 afterwards, 0: none; skipped:
    // the input was stored as a skip.
    QTest::addColumn<int>("lap2Bib");
    QTest::addColumn<bool>("skipped");

    // The selection is bib 12 on lap 2 and the input comes on channel 2, so it is taken for 12.
    // The other rows change one or two values from this one.
    QTest::newRow("auto, lap 2") << int(SIEnum::NO_AUTOSKIP) << 0 << 12 << 2 << 12 << false;
    // A generic input names no lap and takes the selected one, here 2.
    QTest::newRow("auto, generic") << int(SIEnum::NO_AUTOSKIP) << 0 << 12 << GENERIC << 12 << false;
    // The input names lap 3 while lap 2 is selected: the selected bib is not applied and the input
    // is stored as a skip.
    QTest::newRow("auto, lap 3") << int(SIEnum::NO_AUTOSKIP) << 0 << 12 << 3 << 0 << true;
    QTest::newRow("skip all") << int(SIEnum::SKIP_ALL) << 0 << 12 << 2 << 0 << true;
    QTest::newRow("group starts") << int(SIEnum::NO_AUTOSKIP) << 1 << 12 << 2 << 0 << true;
    // The two semi-automatic rows differ in the selected bib alone: with 0 the input is skipped,
    // with 12 it is taken.
    QTest::newRow("semi-automatic, none selected") << int(SIEnum::SKIP_SEMIAUTO) << 0 << 0 << 2 << 0 << true;
    QTest::newRow("semi-automatic, selected") << int(SIEnum::SKIP_SEMIAUTO) << 0 << 12 << 2 << 12 << false;
}

void TestLapLine::lapInput()
{
    QFETCH(int, skipMode);
    QFETCH(int, programType);
    QFETCH(int, selectedBib);
    QFETCH(int, channel);
    QFETCH(int, lap2Bib);
    QFETCH(bool, skipped);

    StartLine line;
    QVERIFY(startBib(line, 12));
    QVERIFY(lapIdle(line));
    // Mode, program type and selection are set while the line is idle and before the input goes
    // in, because the thread may handle the input as soon as it is in the buffer.
    line.program().setAutoSkip(SIEnum::SkipMode(skipMode));
    if (programType != 0)
        line.open().race().setProgramType(programType);
    LapThread &lap = lapLine(line);
    // The input below carries no bib, so this selection is the one place where 12 can come from.
    lap.typedNumber = selectedBib;
    lap.lapNumber = 2;

    ::lapInput(LAP_TICKS, channel);
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS));
    QVERIFY(lapIdle(line));
    const EventPtr stored = line.storedAt(LAP_TICKS);
    // The mask leaves 32768 or 0; bool() brings that to the true or false of the row.
    QCOMPARE(bool(stored->getFlag() & SKIPPED), skipped);
    const EventPtr onLap2 = validLap(line, 12, 2);
    // No passage counts as 0, which matches the rows that expect none.
    QCOMPARE(onLap2 ? int(onLap2->getBibNumber()) : 0, lap2Bib);
    if (onLap2) {
        QCOMPARE(onLap2->getTicks(), boost::optional<qint64>(LAP_TICKS));
        QVERIFY(onLap2->getFlag() & LAP_BIT);
    }
}

void TestLapLine::runningLapDisplayClearsTheSelection()
{
    StartLine line;
    QVERIFY(startBib(line, 12));
    QVERIFY(lapIdle(line));
    LapThread &lap = lapLine(line);
    lap.typedNumber = 12;
    lap.lapNumber = 2;
    // Any value other than the idle one makes the counter run. Mode, selection and input are those
    // of the row "auto, lap 2", where 12 got the lap, so the different outcome comes from this
    // counter.
    line.open().app().softwareTimer(19).counter() = 100000u;
    ::lapInput(LAP_TICKS, 2);
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS));
    QVERIFY(lapIdle(line));
    // The selection went first: the input found no bib and was skipped.
    QVERIFY(!validLap(line, 12, 2));
    QVERIFY(line.storedAt(LAP_TICKS)->getFlag() & SKIPPED);
    // Handling the input also puts the counter back to rest, so the next input is not affected by
    // it.
    QCOMPARE(line.open().app().softwareTimer(19).counter().get(), TimerSoftware::IDLE_VALUE);
}

void TestLapLine::automaticConfirmation()
{
    StartLine line;
    // Bib 7 gets a start and bib 8 gets none; both inputs carry their own bib, so the start is
    // what separates the two outcomes.
    QVERIFY(startBib(line, 7));
    QVERIFY(lapIdle(line));
    // With a start: a run time, accepted for its own bib without a question.
    ::lapInput(LAP_TICKS, 1, 7);
    DRAVO_TRY_VERIFY(validLap(line, 7, 1));
    QVERIFY(lapIdle(line));
    QVERIFY(line.reasonsOf(validLap(line, 7, 1)).contains(QLatin1Char('0')));
    // Without a start: no run time, so it becomes a skip.
    ::lapInput(LAP_TICKS + 10, 1, 8);
    // A skipped input is not found by validLap(), so the wait goes by ticks; the offset of 10
    // keeps it apart from the first input.
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS + 10));
    QVERIFY(lapIdle(line));
    QVERIFY(line.storedAt(LAP_TICKS + 10)->getFlag() & SKIPPED);
    QVERIFY(!validLap(line, 8, 1));
}

// A lap shown while a ranking calculation runs has no rank yet: the rank
// comes once the calculation is through.
void TestLapLine::rankHeldBackByACalculationIsShownAfterIt()
{
    StartLine line;
    QVERIFY(startBib(line, 7));
    QVERIFY(lapIdle(line));
    // The lap stays on show for the whole test.
    line.program().setLapDisplayTime(60000);
    // The ranking of lap 1, as the operator picks it on the Rankings page.
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    // The ranking has to be the one of the lap that is sent below, channel 1, or it would have no
    // rank to show for it.
    rankings.setRankLogicalChannel(1);
    rankings.redoRanking(false, false);
    // Set up after the first ranking is requested and before the lap is sent, so that the rank
    // texts belonging to the lap are recorded.
    DravoTest::CrossThreadSpy rank(&line.program(), &PrgSingleStart::lapRankChanged);
    const auto shown = [&] {
        QStringList texts;
        for (const auto &arguments : rank.calls())
            texts << arguments.at(0).toString();
        return texts;
    };
    {
        // The calculation waits for its lock as long as the test holds it.
        QMutexLocker calculating(&rankings.calculationMutex());
        // Requested while the test holds the mutex, so the ranking stays invalid until the block
        // ends. The lap is sent inside the same block and therefore meets a calculation that
        // cannot finish.
        rankings.redoRanking(false, false);
        ::lapInput(LAP_TICKS, 1, 7);
        DRAVO_TRY_VERIFY(validLap(line, 7, 1));
        QVERIFY(lapIdle(line));
        // Signals queued from the worker reach this thread here. Without it, a rank already sent
        // could go unnoticed and the check below would pass for the wrong reason.
        QCoreApplication::processEvents();
        // Confirms that the calculation is still held back; otherwise the missing rank would prove
        // nothing.
        QVERIFY(!rankings.isRankingValid());
        QVERIFY2(!shown().contains(QStringLiteral("1")), qPrintable(shown().join('|')));
    }
    // The lock is released by now. The last text is compared, not just any of them, because the
    // rank has to be what remains on show.
    DRAVO_TRY_VERIFY2(!rank.isEmpty() && rank.last().at(0).toString() == QStringLiteral("1"),
                      qPrintable(shown().join('|')));
    QCOMPARE(rankings.getRank(7, 1, 1), 1);
}

void TestLapLine::secondPassageOnTheSameLapLosesItsBib()
{
    StartLine line;
    QVERIFY(startBib(line, 12));
    QVERIFY(lapIdle(line));
    ::lapInput(LAP_TICKS, 2, 12);
    DRAVO_TRY_VERIFY(validLap(line, 12, 2));
    QVERIFY(lapIdle(line));
    ::lapInput(LAP_TICKS + 500, 2, 12);
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS + 500));
    QVERIFY(lapIdle(line));
    // The first passage keeps the lap: the search still gives LAP_TICKS and not LAP_TICKS + 500.
    QCOMPARE(validLap(line, 12, 2)->getTicks(), boost::optional<qint64>(LAP_TICKS));
    // Either outcome is accepted: the second passage no longer carries bib 12, or it keeps the
    // number but is flagged as skipped or annulled.
    QVERIFY(line.storedAt(LAP_TICKS + 500)->getBibNumber() != 12
            || (line.storedAt(LAP_TICKS + 500)->getFlag() & (SKIPPED | ANNULLED)));
}

void TestLapLine::manualNumbering_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("lapsBefore");
    QTest::addColumn<int>("expectedLap");
    QTest::addColumn<QString>("message");

    // lapsBefore is the number of the one lap stored beforehand, not a count of events. Lap 1 is
    // stored, so the generic input becomes lap 2.
    QTest::newRow("next lap") << true << 1 << 2 << QString();
    // One lap is stored on channel 61440. No number follows it, so the input stays generic and the
    // operator gets the message.
    QTest::newRow("overflow") << true << 61440 << GENERIC << QStringLiteral("Lap number overflow !!!!");
    QTest::newRow("not running") << false << 0 << GENERIC << QStringLiteral("N.12 not running!");
}

void TestLapLine::manualNumbering()
{
    QFETCH(bool, started);
    QFETCH(int, lapsBefore);
    QFETCH(int, expectedLap);
    QFETCH(QString, message);

    StartLine line;
    if (started)
        QVERIFY(startBib(line, 12));
    // Stored 100 ticks before the input, so it is the earlier passage from which the next number
    // is taken.
    if (lapsBefore != 0)
        QVERIFY(line.events().storeBasic(QVariant(), 12, 1, lapsBefore, 2, LAP_TICKS - 100, LAP_BIT));
    QVERIFY(lapIdle(line));
    // In manual mode the input opens an entry for the operator and the line stays busy until a key
    // ends it. That is why lapIdle() comes after the typed key here.
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    ::lapInput(LAP_TICKS, GENERIC, 12);
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS));
    if (!message.isEmpty())
        DRAVO_TRY_VERIFY(line.messages().contains(message));
    // Retried, since the event may be seen in the store before it has its final channel. It is
    // read before F2 turns the passage into a skip.
    DRAVO_TRY_COMPARE(int(line.storedAt(LAP_TICKS)->getLogicalChannel()), expectedLap);
    // The operator skips it to end the entry.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("12"), Qt::Key_F2));
    QVERIFY(lapIdle(line));
}

void TestLapLine::lastLapBecomesTheFinish()
{
    LineOptions options;
    // With 3 as the lap that becomes the finish, lap 2 is sent first to show that a lower lap is
    // left alone, then lap 3 to show the change.
    options.prepare = [](RunningRace &race) { race.setLapToBeStop(3); };
    StartLine line(options);
    PrintedTexts printed(line.open().app().printer());
    QVERIFY(startBib(line, 7));
    QVERIFY(lapIdle(line));
    ::lapInput(LAP_TICKS, 2, 7);
    DRAVO_TRY_VERIFY(validLap(line, 7, 2));
    QVERIFY(lapIdle(line));
    ::lapInput(LAP_TICKS + 1000, 3, 7);
    // The wait looks for the finish and not for lap 3, because the input arrives on channel 3 but
    // is to end up on QSTOP.
    DRAVO_TRY_VERIFY(validLap(line, 7, Vek3Enum::QSTOP));
    QVERIFY(lapIdle(line));
    const EventPtr finish = validLap(line, 7, Vek3Enum::QSTOP);
    QCOMPARE(finish->getTicks(), boost::optional<qint64>(LAP_TICKS + 1000));
    QVERIFY(finish->getFlag() & 4);
    // The passage is changed over, not doubled: the lap bit is gone, and the next check finds no
    // lap 3 beside the finish.
    QVERIFY(!(finish->getFlag() & LAP_BIT));
    QVERIFY(!validLap(line, 7, 3));
    // Lap 2 stays a lap.
    QVERIFY(validLap(line, 7, 2));
    // The printout still names the lap channel on which the input came, 3, in front of STOP.
    QVERIFY(printed.all.contains(QStringLiteral("N 7 %1 >>> STOP").arg(Utils::getLogicalChannelString(3))));
}

// Bib 9 has no start, so the generic lap cannot be numbered and the entry opens with a message.
// Return on 9 then makes the passage the start of 9, with the ticks of the input unchanged.
void TestLapLine::genericLapWithoutStartBecomesTheStart()
{
    LineOptions options;
    options.prepare = [](RunningRace &race) { race.setLapToBeStop(3); };
    StartLine line(options);
    QVERIFY(lapIdle(line));
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    ::lapInput(LAP_TICKS, GENERIC, 9);
    DRAVO_TRY_VERIFY(line.messages().contains(QStringLiteral("N.9 not running!")));
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("9"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(line.startOf(9, 1));
    QCOMPARE(line.startOf(9, 1)->getTicks(), boost::optional<qint64>(LAP_TICKS));
    QVERIFY(line.startOf(9, 1)->getFlag() & START_BIT);
    QVERIFY(lapIdle(line));
}

void TestLapLine::sameTimeForTheNextThenReturnZeroAnnulsTheCopy()
{
    StartLine line;
    QVERIFY(startBib(line, 12));
    QVERIFY(lapIdle(line));
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    ::lapInput(LAP_TICKS, 1, 12);
    // F3 confirms the passage for 12 and also offers the same time again, so a second event with
    // equal ticks appears.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("12"), Qt::Key_F3));
    DRAVO_TRY_VERIFY(validLap(line, 12, 1));
    // The same impulse is offered for the next athlete; Return on 0 annuls it.
    DRAVO_TRY_COMPARE(eventsAt(line, LAP_TICKS), 2);
    // The test has waited for the second event first, so the 0 reaches the entry of the copy and
    // not the one just confirmed for 12.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("0"), Qt::Key_Return));
    QVERIFY(lapIdle(line));
    // Everything not annulled counts as valid here. Two events at LAP_TICKS must split into 1 and
    // 1; another copy would upset the counts.
    int valid = 0;
    int annulled = 0;
    for (const EventPtr &event : line.storedEvents()) {
        if (event->getTicks() != boost::optional<qint64>(LAP_TICKS))
            continue;
        (event->getFlag() & ANNULLED) ? ++annulled : ++valid;
    }
    QCOMPARE(valid, 1);
    QCOMPARE(annulled, 1);
    QCOMPARE(int(validLap(line, 12, 1)->getBibNumber()), 12);
}

void TestLapLine::storedFinishIsAskedFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("converted");

    QTest::newRow("annulled: the last lap becomes the finish") << int(Qt::Key_F2) << true;
    QTest::newRow("kept: the last lap only takes the bib") << int(Qt::Key_F3) << false;
}

void TestLapLine::storedFinishIsAskedFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, converted);

    RaceTest::AnsweringBox box;
    // The box answers by itself with the key of the row and records the question. It is declared
    // before the StartLine, which holds a pointer to it through the options, and so outlives it.
    box.answer = [answer](const QString &) { return answer; };
    LineOptions options;
    options.prepare = [](RunningRace &race) { race.setLapToBeStop(3); };
    options.messageBox = &box;
    StartLine line(options);
    QVERIFY(startBib(line, 7));
    // Bib 7 already has a finish when its lap 3 arrives, and lap 3 is the one to become the
    // finish. The two compete for the same place, which leads to the question.
    const EventPtr finish = line.events().storeBasic(QVariant(), 7, 1, Vek3Enum::QSTOP, 3, LAP_TICKS - 100, STOP_BIT);
    QVERIFY(finish);
    QVERIFY(lapIdle(line));
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    ::lapInput(LAP_TICKS, 3);
    // The first Return gives the lap its bib, the second confirms it.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("7"), Qt::Key_Return));
    // The bib must be on the event before the second Return is typed. Until then no question may
    // have come, which the next check makes sure of.
    DRAVO_TRY_COMPARE(int(line.storedAt(LAP_TICKS)->getBibNumber()), 7);
    QCOMPARE(box.questions.size(), 0);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("7"), Qt::Key_Return));
    DRAVO_TRY_COMPARE(box.questions.size(), 1);
    QVERIFY2(box.questions.first().startsWith(QStringLiteral("Annul previous")), qPrintable(box.questions.first()));
    if (converted) {
        // The old finish also answers to QSTOP until it is annulled, so the wait has to exclude it
        // or it could end too early.
        DRAVO_TRY_VERIFY(validLap(line, 7, Vek3Enum::QSTOP) && validLap(line, 7, Vek3Enum::QSTOP) != finish);
        QVERIFY(fromFile(finish)->getFlag() & ANNULLED);
        QCOMPARE(validLap(line, 7, Vek3Enum::QSTOP)->getTicks(), boost::optional<qint64>(LAP_TICKS));
        QVERIFY(lapIdle(line));
        // After the change no entry is left open. In the other row the entry opens again and has
        // to be ended with F2 first.
        return;
    }
    // The stored finish stays; the entry opens again on the lap.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("7"), Qt::Key_F2));
    QVERIFY(lapIdle(line));
    QVERIFY(!(fromFile(finish)->getFlag() & ANNULLED));
    // Compared by id, so that the finish found is the stored one and not a new event for the same
    // bib.
    QCOMPARE(validLap(line, 7, Vek3Enum::QSTOP)->getidEvent(), finish->getidEvent());
}

void TestLapLine::altF3GivesTheInputBackOnce()
{
    StartLine line;
    QVERIFY(startBib(line, 12));
    QVERIFY(lapIdle(line));
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    ::lapInput(LAP_TICKS, 1, 12);
    DRAVO_TRY_VERIFY(line.storedAt(LAP_TICKS));
    // Taken before Alt+F3, because afterwards two events share these ticks and storedAt() is
    // expected to give the new one.
    const EventPtr original = line.storedAt(LAP_TICKS);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("12"), Qt::Key_F3, Qt::AltModifier));
    DRAVO_TRY_VERIFY(fromFile(original)->getFlag() & ANNULLED);
    // The input comes back once, from its own channel, as a new passage
    // that the operator confirms.
    DRAVO_TRY_COMPARE(eventsAt(line, LAP_TICKS), 2);
    const EventPtr again = line.storedAt(LAP_TICKS);
    QVERIFY(again->getidEvent() != original->getidEvent());
    QCOMPARE(int(again->getPhysicalChannel()), 2);
    QVERIFY(endLapEntries(line, Qt::Key_Return, QStringLiteral("12")));
    QVERIFY(lapIdle(line));
    // Still 2 after the confirmation: the input came back once, and confirming it stored no third
    // event.
    QCOMPARE(eventsAt(line, LAP_TICKS), 2);
    QCOMPARE(validLap(line, 12, 1)->getidEvent(), again->getidEvent());
    QVERIFY(fromFile(original)->getFlag() & ANNULLED);
    // Annulling leaves the bib on the original, so the race file still shows whose passage it was.
    QCOMPARE(int(fromFile(original)->getBibNumber()), 12);
}

void TestLapLine::stepOneKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    // The bib shown afterwards and the entry opened on it; empty: none.
    QTest::addColumn<QString>("shown");
    // The exists box's answer; 0: no box.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("annulled");

    // The arrows run against the numbers: Up goes from 5 to 4, Down from 5 to 6. At the lower end
    // Up turns round, from 1 to 2, and at the upper end Down stays on 59999.
    QTest::newRow("Up lowers") << "5" << int(Qt::Key_Up) << "4" << 0 << false;
    QTest::newRow("Up at 1 rises") << "1" << int(Qt::Key_Up) << "2" << 0 << false;
    QTest::newRow("Down rises") << "5" << int(Qt::Key_Down) << "6" << 0 << false;
    QTest::newRow("Down at 59999 stays") << "59999" << int(Qt::Key_Down) << "59999" << 0 << false;
    QTest::newRow("Return on a lap: quit keeps it") << "2" << int(Qt::Key_Return) << "" << int(Qt::Key_F3) << false;
    QTest::newRow("Return on a lap: annulled") << "2" << int(Qt::Key_Return) << "" << int(Qt::Key_F2) << true;
    QTest::newRow("Return without a lap") << "3" << int(Qt::Key_Return) << "" << 0 << false;
}

void TestLapLine::stepOneKeys()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(int, answer);
    QFETCH(bool, annulled);

    RaceTest::AnsweringBox box;
    box.answer = [answer](const QString &) { return answer; };
    LineOptions options;
    options.messageBox = &box;
    StartLine line(options);
    // The one stored lap is bib 2 on lap 1. Return on 2 therefore meets an existing event and
    // raises the box, while Return on 3 finds nothing and asks nothing.
    const EventPtr lap = line.events().storeBasic(QVariant(), 2, 1, 1, 2, LAP_TICKS, LAP_BIT);
    QVERIFY(lap);
    QVERIFY(lapIdle(line));
    LapThread &lapThread = lapLine(line);
    lapThread.lapNumber = 1;
    // Connected before the entry opens, so no bib change is missed. Despite the signal's name, its
    // first argument is compared with the bib shown.
    DravoTest::CrossThreadSpy bibs(&lapThread, &LapThread::lapNumberChanged);
    openLapEntry(line);
    QVERIFY(typeLap(line, "txtLapNumber", typed, key));
    if (!shown.isEmpty())
        DRAVO_TRY_VERIFY(!bibs.isEmpty() && bibs.last().at(0).toString() == shown);
    // The arrow rows leave an entry open on the new bib, and Escape ends it. In the Return rows it
    // may find nothing to end.
    QVERIFY(endLapEntries(line, Qt::Key_Escape));
    QVERIFY(lapIdle(line));
    // Checks the count both ways: exactly one question when the row has an answer, none when it
    // has 0.
    QCOMPARE(box.questions.size(), answer != 0 ? 1 : 0);
    if (answer != 0)
        QVERIFY2(box.questions.first().endsWith(QLatin1String(" exists!")), qPrintable(box.questions.first()));
    QCOMPARE(bool(fromFile(lap)->getFlag() & ANNULLED), annulled);
}

void TestLapLine::substitution_data()
{
    QTest::addColumn<QString>("target");
    // The bib holding the lap afterwards; the conflict box's question, if any.
    QTest::addColumn<int>("holder");
    QTest::addColumn<QString>("question");

    QTest::newRow("a free bib") << "5" << 5 << "";
    // Bib 3 already has lap 1, so the change is refused after the question and the lap stays with
    // bib 2.
    QTest::newRow("a bib that has the lap") << "3" << 2 << "3 exists!";
}

void TestLapLine::substitution()
{
    QFETCH(QString, target);
    QFETCH(int, holder);
    QFETCH(QString, question);

    // This box takes the conflict question and records it. The box in which the new bib is typed
    // is a real one on the page, operated through the BoxDriver.
    RaceTest::AnsweringBox box;
    LineOptions options;
    options.messageBox = &box;
    StartLine line(options);
    AppTest::BoxDriver driver(line.open().fixture());
    QVERIFY(startBib(line, 2));
    QVERIFY(startBib(line, 3));
    QVERIFY(startBib(line, 5));
    const EventPtr lap = line.events().storeBasic(QVariant(), 2, 1, 1, 2, LAP_TICKS, LAP_BIT);
    // Its ticks differ by 100 from the lap being moved, so the last check can tell which of the
    // two laps the holder has.
    QVERIFY(line.events().storeBasic(QVariant(), 3, 1, 1, 2, LAP_TICKS + 100, LAP_BIT));
    // All three lines at rest: the start line's first refresh, taken once
    // openLapEntry gave the lap line the edit, sets the line back to enabled,
    // and another entry opens after the one typed below.
    QVERIFY(line.settled());
    lapLine(line).lapNumber = 1;
    openLapEntry(line);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("2"), Qt::Key_F2));
    QQuickItem *shownBox = driver.waitForOpenBox();
    QQuickItem *boxField = AppTest::BoxDriver::part(shownBox, "textField");
    QVERIFY(boxField);
    // The driver types into whatever has the focus, so the test waits until that is the text field
    // of the box.
    DRAVO_TRY_COMPARE(driver.window()->activeFocusItem(), boxField);
    // The finish line asks for the focus meanwhile: the box keeps it until
    // it is answered, then the page has it.
    emit line.program().forceFocusTxtStopNumber();
    QCOMPARE(driver.window()->activeFocusItem(), boxField);
    driver.type(target);
    driver.press(Qt::Key_Return);
    DRAVO_TRY_VERIFY(!driver.openBox());
    DRAVO_TRY_VERIFY(line.open().page()->isAncestorOf(driver.window()->activeFocusItem()));
    QVERIFY(lapIdle(line));
    // Compares the whole list: the free bib must raise no question, the occupied one exactly this
    // one.
    QCOMPARE(box.questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(int(fromFile(lap)->getBibNumber()), holder);
    QCOMPARE(validLap(line, holder, 1)->getTicks(), boost::optional<qint64>(LAP_TICKS));
}

void TestLapLine::categoryBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    // The bib's group index afterwards, -1: none.
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("done");

    QTest::newRow("0: nothing changes") << "0" << int(Qt::Key_Return) << 0 << false;
    // The typed number counts from 1 and the group index from 0, so 2 gives index 1. A typed 0
    // picks no category and leaves the bib where it was.
    QTest::newRow("2: the second category") << "2" << int(Qt::Key_Return) << 1 << true;
    QTest::newRow("F1: no category") << "" << int(Qt::Key_F1) << -1 << true;
}

void TestLapLine::categoryBox()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, group);
    QFETCH(bool, done);

    StartLine line;
    AppTest::BoxDriver driver(line.open().fixture());
    GroupsListModelEx &groups = *line.open().race().groupsModel;
    groups.addGroup(1, 0, QStringLiteral("Juniors"));
    groups.addGroup(1, 1, QStringLiteral("Seniors"));
    // Bib 12 begins in group 0, so a kept group, a changed one and a removed one give three
    // different results: 0, 1 and none.
    groups.changeGroupOfBib(1, 0u, 12);
    QVERIFY(line.settled());
    openLapEntry(line);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("12"), Qt::Key_F1, Qt::AltModifier));
    QQuickItem *shownBox = driver.waitForOpenBox();
    DRAVO_TRY_COMPARE(driver.window()->activeFocusItem(), AppTest::BoxDriver::part(shownBox, "textField"));
    if (!typed.isEmpty())
        driver.type(typed);
    driver.press(key);
    DRAVO_TRY_VERIFY(!driver.openBox());
    QVERIFY(lapIdle(line));
    QVector<int> indexes;
    groups.findGroupsOfBib(12, 1, indexes);
    // The whole list is compared, which also shows that the bib left its old group on the change
    // instead of being in both.
    QCOMPARE(indexes, group < 0 ? QVector<int>() : QVector<int>{group});
    QCOMPARE(line.messages().contains(QStringLiteral("DONE!")), done);
}

void TestLapLine::altF4ClearsFlagsButNotADeclaration()
{
    StartLine line;
    QVERIFY(startBib(line, 12));
    // The flags start as 2 + 64 = 66. After Alt+F4 nothing but OWNER may be left, so both the lap
    // and the keyboard bit have to go.
    const EventPtr lap = line.events().storeBasic(QVariant(), 12, 1, 1, 2, LAP_TICKS, LAP_BIT | KEYB);
    QVERIFY(lap);
    QVERIFY(line.settled());
    LapThread &lapThread = lapLine(line);
    lapThread.lapNumber = 1;
    openLapEntry(line);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("12"), Qt::Key_F4, Qt::AltModifier));
    // Written to the race file.
    DRAVO_TRY_COMPARE(fromFile(lap)->getFlag() & ~OWNER, qint64(0));
    QVERIFY(lapIdle(line));

    // A did-not-finish declared at the keyboard keeps its flags.
    openLapEntry(line);
    // Without an input at hand, Alt+F3 declares a did-not-finish for the typed bib. Bib 13 has no
    // event so far, so the finish found next comes from this key.
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("13"), Qt::Key_F3, Qt::AltModifier));
    DRAVO_TRY_VERIFY(validLap(line, 13, Vek3Enum::QSTOP));
    QVERIFY(lapIdle(line));
    const EventPtr dnf = validLap(line, 13, Vek3Enum::QSTOP);
    QCOMPARE(dnf->getFlag() & ~OWNER, STOP_BIT | NA);
    // Points the entry at the finish, where the declaration is stored; with lap 1 still selected,
    // Alt+F4 would not meet it.
    lapThread.lapNumber = Vek3Enum::QSTOP;
    openLapEntry(line);
    QVERIFY(typeLap(line, "txtLapNumber", QStringLiteral("13"), Qt::Key_F4, Qt::AltModifier));
    // The refusal changes nothing in the file that could be waited for, so the message marks the
    // moment when the key has been handled. The flags are then read again and must still be 260.
    DRAVO_TRY_VERIFY(line.messages().contains(QStringLiteral("Can't edit DNF event")));
    QVERIFY(lapIdle(line));
    QCOMPARE(fromFile(dnf)->getFlag() & ~OWNER, STOP_BIT | NA);
}

template struct DravoTest::Registration<TestLapLine>;
#include "tst_lapline.moc"
