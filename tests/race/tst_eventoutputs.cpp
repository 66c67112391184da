// What the serial outputs and the printer hear of the events model's changes
// on an open race: the records and lines of each change, the links before
// the printer, and nothing of a change until the hold of the events' writes
// it belongs to has committed.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/heldannouncements.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Times in the race are counted in ticks of 1/50000 s: the last test passes 2 * SECOND = 100000
// and finds "2.00s" in print.
constexpr qint64 SECOND = 50000;

// A change made on the race; the log holds what the outputs heard.
using Change = std::function<void(RunningRace &race)>;

// The bib is added to the time, so bib 5 passes at 1000005 and bib 8 at 1000008; two events of one
// bib get the same time. The changes below call this while the log is already running, and no
// expected list has an entry for the adding itself.
EventPtr added(RunningRace &race, qint64 bib, qint64 channel, qint64 flags)
{
    const EventPtr stored =
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, channel, 20 * SECOND + bib, flags));
    Q_ASSERT(stored);
    return stored;
}

} // namespace

// QtTest keeps a column's values by meta-type, so a std::function needs this before it can be a
// column or be fetched. It specialises a Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestEventOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // By now cleanup() has closed the last row's race, so the application goes after every race
    // opened in it.
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void changesReachTheLinksThenThePrinter_data();
    void changesReachTheLinksThenThePrinter();
    void changesWaitForTheCommitOfTheirHold_data();
    void changesWaitForTheCommitOfTheirHold();
    void judgesRecordsPrintTheStartsNewValue_data();
    void judgesRecordsPrintTheStartsNewValue();

private:
    // Valid between init() and cleanup() only, as m_open is empty outside them.
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    // Logs the serial records (special and running-time ones too) and the
    // printed event lines from now on.
    void logOutputs();

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // The receiver of the logging connections: destroying it disconnects them all.
    std::unique_ptr<QObject> m_context;
    QStringList m_log;
};

void TestEventOutputs::init()
{
    // QtTest runs init() before each data row, so a row never sees the events, the skip counter or
    // the program type that another row has set.
    m_open = std::make_unique<RaceTest::OpenRace>();
    m_log.clear();
}

void TestEventOutputs::cleanup()
{
    // The connections go first, so that nothing the race emits while it closes is written to the
    // log.
    m_context.reset();
    m_open.reset();
}

void TestEventOutputs::logOutputs()
{
    m_context = std::make_unique<QObject>();
    RaceTest::logOutputs(race(), m_log, m_context.get());
    QObject::connect(&race().serial->announcer, &SerialAnnouncer::specialEventSent, m_context.get(),
                     [this](EventPtr event, char reason) {
                         // The reason is a character and is logged as one: '0' for bib 5 gives
                         // "special 0 5".
                         m_log << QStringLiteral("special %1 %2").arg(QLatin1Char(reason)).arg(event->getBibNumber());
                     });
    QObject::connect(&race().serial->announcer, &SerialAnnouncer::runningTimeFollowed, m_context.get(),
                     [this](qint64 bib, qint64, qint64, char reason, qint64) {
                         m_log << QStringLiteral("running %1 %2").arg(QLatin1Char(reason)).arg(bib);
                     });
}

void TestEventOutputs::changesReachTheLinksThenThePrinter_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("heard");

    // The last argument asks for the printed line. The next row passes false there and expects the
    // same three records without "print 0 5".
    QTest::newRow("stored stop handled") << Change([](RunningRace &race) {
        race.eventsModel->handleEvent(added(race, 5, Vek3Enum::QSTOP, STOP_BIT_FLAG), false, false, false, true);
    }) << QStringList{"special 0 5", "running 0 5", "serial 0 5", "print 0 5"};
    QTest::newRow("handled, not printed") << Change([](RunningRace &race) {
        race.eventsModel->handleEvent(added(race, 5, Vek3Enum::QSTOP, STOP_BIT_FLAG), false, false, false, false);
    }) << QStringList{"special 0 5", "running 0 5", "serial 0 5"};
    // Two passages of bib 4 are stored but only the second is handled, so each output is heard
    // once.
    QTest::newRow("handled, the passage before sent") << Change([](RunningRace &race) {
        added(race, 4, 2, LAP_BIT_FLAG);
        race.eventsModel->handleEvent(added(race, 4, 2, LAP_BIT_FLAG | KEYB_FLAG), true, false, false, true);
    }) << QStringList{"special K 4", "running K 4", "serial K 4", "print 5 4"};
    QTest::newRow("skipped lap") << Change([](RunningRace &race) {
        race.eventsModel->setSkippedLap(added(race, 6, 2, LAP_BIT_FLAG));
    }) << QStringList{"serial a 6", "print 1 6", "print 7 6"};
    // The counter stands at 40 and the skip takes the next number, 41. The stop's own bib 7 is
    // heard once, in the running-time record; the other four entries carry 41.
    QTest::newRow("set skipped") << Change([](RunningRace &race) {
        race.eventsModel->skipCounter = 40;
        race.eventsModel->setSkipped(added(race, 7, Vek3Enum::QSTOP, STOP_BIT_FLAG));
    }) << QStringList{"running a 7", "serial S 41", "special S 41", "running S 41", "print 6 41"};
    // No event is stored beforehand, so 50 + 1 = 51 is the only number heard and no record for an
    // earlier bib comes first.
    QTest::newRow("typed skip") << Change([](RunningRace &race) {
        race.eventsModel->skipCounter = 50;
        race.eventsModel->newSkip(1, int(Vek3Enum::QSTOP));
    }) << QStringList{"serial S 51", "special S 51", "running S 51", "print 6 51"};
    // The stop is stored before the program type changes, so only the change of bib runs as
    // PC-online. The old bib 8 is recorded and printed first, then the new bib 9.
    QTest::newRow("PC-online change of the bib") << Change([](RunningRace &race) {
        const EventPtr stop = added(race, 8, Vek3Enum::QSTOP, STOP_BIT_FLAG);
        race.setProgramType(RunningRace::PC_ONLINE);
        race.eventsModel->changeEvent(stop, 9, 1, Vek3Enum::QSTOP, false, true);
    }) << QStringList{"serial a 8", "special a 8", "running a 8", "print 1 8",
                      "serial K 9", "special K 9", "running K 9", "print 9 9"};
}

void TestEventOutputs::changesReachTheLinksThenThePrinter()
{
    QFETCH(Change, change);
    QFETCH(QStringList, heard);
    // Connected before the change runs; the whole list is then compared, so an extra entry, a
    // missing one or another order fails the row.
    logOutputs();
    change(race());
    QCOMPARE(m_log, heard);
}

void TestEventOutputs::changesWaitForTheCommitOfTheirHold_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QStringList>("heard");

    // The same changes as in the rows of the test above, each run once with a commit and once
    // without; the committed rows expect the same lists as there.
    const Change handled = [](RunningRace &race) {
        race.eventsModel->handleEvent(added(race, 5, Vek3Enum::QSTOP, STOP_BIT_FLAG), false, false, false, true);
    };
    const Change skippedLap = [](RunningRace &race) {
        race.eventsModel->setSkippedLap(added(race, 6, 2, LAP_BIT_FLAG));
    };
    QTest::newRow("handled, committed") << handled << true
                                        << QStringList{"special 0 5", "running 0 5", "serial 0 5", "print 0 5"};
    QTest::newRow("handled, rolled back") << handled << false << QStringList();
    QTest::newRow("skipped lap, committed") << skippedLap << true
                                            << QStringList{"serial a 6", "print 1 6", "print 7 6"};
    QTest::newRow("skipped lap, rolled back") << skippedLap << false << QStringList();
}

void TestEventOutputs::changesWaitForTheCommitOfTheirHold()
{
    QFETCH(Change, change);
    QFETCH(bool, committed);
    QFETCH(QStringList, heard);
    logOutputs();
    {
        // The hold is opened before the change, so the writes made inside the change fall under
        // it.
        HeldAnnouncements::Hold hold(HeldAnnouncements::ofEventWrites());
        change(race());
        // Checked while the hold is still open: an output that does not wait for the commit shows
        // up here, even in a row that commits later.
        QCOMPARE(m_log, QStringList());
        if (committed)
            hold.release();
    }
    // Compared after the block, when the hold is gone. Without release() the list has to stay
    // empty, so a change rolled back is neither sent nor printed later.
    QCOMPARE(m_log, heard);
}

void TestEventOutputs::judgesRecordsPrintTheStartsNewValue_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("printed");

    // The start holds 4 penalty points and a correction of 1 s; the record
    // brings 2 s. The bib's line, then the start's new value: the points add
    // up, the correction is replaced.
    QTest::newRow("penalty") << 'p' << QStringLiteral("N 40     Run   N.1  \r\n Points          6.00p\r\n");
    QTest::newRow("time correction") << 'u' << QStringLiteral("N 40     Run   N.1  \r\n T.Corr.         2.00s\r\n");
}

void TestEventOutputs::judgesRecordsPrintTheStartsNewValue()
{
    QFETCH(char, letter);
    QFETCH(QString, printed);
    // A show-jumping race in place of the row's own.
    m_open.reset();
    // The old race is reset first because make_unique builds the new one before the assignment
    // would let the old one go, and two races would be open at once.
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SJ_SJ"));
    auto start = RaceTest::makeEvent(race(), 40, 1, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG);
    // Both values are set before the event is added, so the stored start already holds them when
    // the record arrives.
    start->setPenalty(boost::optional<double>(4.0));
    start->setTimeCorrection(boost::optional<qint64>(SECOND));
    QVERIFY(events().add(start));
    QString text;
    // Declared after the text, so it is destroyed before it and the connection never writes to a
    // string that is gone.
    QObject context;
    // Connected after the start is added, so only what the record prints is collected. The pieces
    // are joined because the expected text spans two lines.
    QObject::connect(race().printer, &Printer::newText, &context, [&text](const QString &piece, bool) { text += piece; });
    // One value serves both rows: 100000 is 2 points for 'p', giving 4 + 2 = 6.00p, and 2 s for
    // 'u', giving 2.00s in place of the 1 s held.
    events().applySerialEvent(letter, 40, 1, 0, 2 * SECOND, 3, 0, true);
    QCOMPARE(text, printed);
}

// The class is declared in a source file with Q_OBJECT, so the moc output has to be included below
// it.
template struct DravoTest::Registration<TestEventOutputs>;

#include "tst_eventoutputs.moc"
