// Where the program puts a track's icon among the four lists of the track
// view, from the track's last event; and which tracks get an icon when the
// icons are checked.

#include "testmain.h"

#include "openrace.h"

#include "entities/dtenum.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

// The tests write a track's state straight into a worker, call setIconsOnTrack or
// checkIconsOnTrack and read the four lists back through list() and listsOf(). One open race
// serves all of them, so init() empties its lists, restores the cycling configuration and attaches
// a new worker before every data row. The number of laps before the stop is not restored: a test
// that depends on it must set it, as placement() does. NONE marks a row whose track has no last
// event.
constexpr qint64 NONE = -1;

// Builds an event with just a channel and a flag, or a null pointer for NONE, which is how a track
// without events is described to setTrackState.
EventPtr lastEvent(qint64 logicalChannel, qint64 flag = 0)
{
    if (logicalChannel == NONE)
        return EventPtr();
    auto made = EventPtr::create();
    made->setLogicalChannel(logicalChannel);
    made->setFlag(flag);
    return made;
}

} // namespace

class TestDualTimerIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void anIconInPlaceStays();
    void aDisqualifiedTrackHasNoIcon();
    void checkingPlacesTheTracksWithABib_data();
    void checkingPlacesTheTracksWithABib();
    void nothingMovesDuringADrag();

private:
    RunningRace &race() { return *m_open->race(); }
    PrgDualTimer &program() { return *race().prgDualTimer; }
    DualTimerItemsListModelEx *list(int listType);
    // The lists holding the track: "BEFORE_UP" and so on.
    QStringList listsOf(int index);

    // Declared before the worker, so the worker is destroyed first should cleanup() not have done
    // it.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<DualTimerThread> m_worker;
};

void TestDualTimerIcons::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("DT_CY"));
}

void TestDualTimerIcons::cleanupTestCase()
{
    m_open.reset();
}

void TestDualTimerIcons::init()
{
    // Icons left by the previous row would show up in listsOf() and shift the positions compared.
    for (int type : {DTEnum::BEFORE_UP, DTEnum::AFTER_UP, DTEnum::BEFORE_DOWN, DTEnum::AFTER_DOWN})
        QVERIFY(list(type)->clear());
    // checkingPlacesTheTracksWithABib() also runs with the quad configuration, and the race keeps
    // it.
    program().setConfiguration(DTEnum::CONFIGURATIONE_CICLISMO);
    // A new worker carries over no bibs, deleted tracks or drag from the row before.
    m_worker = std::make_unique<DualTimerThread>(&program(), nullptr);
    program().attachWorker(m_worker.get());
}

void TestDualTimerIcons::cleanup()
{
    // Detached before it is destroyed, so that the program never holds a pointer to a worker that
    // is gone.
    program().attachWorker(nullptr);
    m_worker.reset();
}

// Returns the program's own list, so adding to it changes what the program sees. The default
// branch serves AFTER_DOWN and any unknown value.
DualTimerItemsListModelEx *TestDualTimerIcons::list(int listType)
{
    switch (listType) {
    case DTEnum::BEFORE_UP:
        return program().listBeforeUp;
    case DTEnum::AFTER_UP:
        return program().listAfterUp;
    case DTEnum::BEFORE_DOWN:
        return program().listBeforeDown;
    default:
        return program().listAfterDown;
    }
}

// A track present in two lists gives two names. Comparing with a single name therefore also proves
// that the icon has left its old list.
QStringList TestDualTimerIcons::listsOf(int index)
{
    QStringList holding;
    // Turns a list type into its enumerator's name, so that rows and failure messages show
    // "BEFORE_UP" instead of a number.
    const QMetaEnum types = QMetaEnum::fromType<DTEnum::ListType>();
    for (int type : {DTEnum::BEFORE_UP, DTEnum::AFTER_UP, DTEnum::BEFORE_DOWN, DTEnum::AFTER_DOWN}) {
        if (list(type)->indexOfItemIndex(index) >= 0)
            holding << QLatin1String(types.valueToKey(type));
    }
    return holding;
}

void TestDualTimerIcons::placement_data()
{
    // The track's icon starts in the "from" list, beside track 3's icon in
    // the target list; toInsert puts it at the top.
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("lastChannel");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("toInsert");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("arrived");
    const qint64 stop = Vek3Enum::QSTOP;
    // In every row "from" differs from the target, so the icon has to move. For track 1, a last
    // event on channel 3 leads before the up line and one on channel 2 before the down line.
    QTest::newRow("track 1, lap of channel 3") << 0 << qint64(3) << 2u << int(DTEnum::AFTER_DOWN) << false
                                               << "BEFORE_UP" << false;
    QTest::newRow("track 1, lap of channel 2") << 0 << qint64(2) << 2u << int(DTEnum::BEFORE_UP) << true
                                               << "BEFORE_DOWN" << false;
    // Without an event track 2 waits before the down line; its start, channel 0 in the next row,
    // sends it before the up line.
    QTest::newRow("track 2 without an event") << 1 << NONE << 2u << int(DTEnum::AFTER_UP) << false << "BEFORE_DOWN"
                                              << false;
    QTest::newRow("track 2 started") << 1 << qint64(0) << 2u << int(DTEnum::BEFORE_DOWN) << true << "BEFORE_UP"
                                     << false;
    // The side of an arrived track depends on the number of laps as well as on the track: with 4
    // laps track 1 ends up and track 2 down, with 3 laps the other way round.
    QTest::newRow("track 1 arrived, 4 laps") << 0 << stop << 4u << int(DTEnum::BEFORE_DOWN) << false << "AFTER_UP"
                                             << true;
    QTest::newRow("track 2 arrived, 4 laps") << 1 << stop << 4u << int(DTEnum::BEFORE_UP) << true << "AFTER_DOWN"
                                             << true;
    QTest::newRow("track 1 arrived, 3 laps") << 0 << stop << 3u << int(DTEnum::BEFORE_DOWN) << false
                                             << "AFTER_DOWN" << true;
    QTest::newRow("track 2 arrived, 3 laps") << 1 << stop << 3u << int(DTEnum::BEFORE_DOWN) << false << "AFTER_UP"
                                             << true;
    // Track 4 is placed as track 2 is after its start.
    QTest::newRow("track 4 started") << 3 << qint64(0) << 2u << int(DTEnum::BEFORE_DOWN) << false << "BEFORE_UP"
                                     << false;
}

void TestDualTimerIcons::placement()
{
    QFETCH(int, index);
    QFETCH(qint64, lastChannel);
    QFETCH(uint, lapToBeStop);
    QFETCH(int, from);
    QFETCH(bool, toInsert);
    QFETCH(QString, target);
    QFETCH(bool, arrived);
    race().setLapToBeStop(lapToBeStop);
    // The worker must hold the last event before setIconsOnTrack is called, since the target
    // depends on it.
    m_worker->setTrackState(index, EventPtr(), lastEvent(lastChannel), 0, boost::none);
    // keyToValue gives -1 for a misspelt name, and list() would then fall back to AFTER_DOWN.
    const int targetType = QMetaEnum::fromType<DTEnum::ListType>().keyToValue(target.toLatin1().constData());
    list(from)->addItem(index, false);
    // Index 2 is track 3, which no row moves. As the only icon in the target list it tells the two
    // ways of adding apart: the moved icon is at 0 when inserted at the top and at 1 when
    // appended.
    constexpr int OTHER = 2;
    list(targetType)->addItem(OTHER, false);

    program().setIconsOnTrack(index, toInsert);
    QCOMPARE(listsOf(index), QStringList{target});
    QCOMPARE(list(targetType)->indexOfItemIndex(index), toInsert ? 0 : 1);
    QCOMPARE(list(targetType)->getFromItemIndex(index)->getIsArrived(), arrived);
    // The other icon must not be lost or moved to another list.
    QCOMPARE(listsOf(OTHER), QStringList{target});
}

void TestDualTimerIcons::anIconInPlaceStays()
{
    // Channel 3 places track 1 before the up line, where its icon already stands behind track 3's.
    // Asking for the top would bring it to 0 if it were placed anew.
    m_worker->setTrackState(0, EventPtr(), lastEvent(3), 0, boost::none);
    program().listBeforeUp->addItem(2, false);
    program().listBeforeUp->addItem(0, false);
    const QVariant key = program().listBeforeUp->getFromItemIndex(0)->getidDualTimerItem();
    program().setIconsOnTrack(0, true);
    // Neither taken out nor put at the top again.
    QCOMPARE(program().listBeforeUp->indexOfItemIndex(0), 1);
    // The same key shows that the item itself was kept, not replaced by a new one at the same
    // position.
    QCOMPARE(program().listBeforeUp->getFromItemIndex(0)->getidDualTimerItem(), key);
}

void TestDualTimerIcons::aDisqualifiedTrackHasNoIcon()
{
    // The disqualification is in the flag of the last event. The icon is taken out of its list and
    // put in no other.
    m_worker->setTrackState(1, EventPtr(), lastEvent(3, Vek3Enum::QSQ), 0, boost::none);
    program().listAfterUp->addItem(1, false);
    program().setIconsOnTrack(1, false);
    QVERIFY(listsOf(1).isEmpty());
    QVERIFY(!program().isItemOnTrack(1));
}

void TestDualTimerIcons::checkingPlacesTheTracksWithABib_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("deletedA");
    QTest::addColumn<QString>("placed");
    // The lists are joined with "|" in the order before up, before down, after up, after down, so
    // "0|1||" means track 1 up, track 2 down and nobody after a line. Tracks 3 and 4 have bibs
    // too, but get no icon in this configuration.
    QTest::newRow("cycling: tracks 1 and 2 only") << int(DTEnum::CONFIGURATIONE_CICLISMO) << 0 << "0|1||";
    QTest::newRow("quad skating: four tracks") << int(DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD) << 0 << "0,2|1,3||";
    // Track 1 keeps its bib 21 here; its bit in isDeletedA alone keeps the icon away.
    QTest::newRow("track 1 deleted") << int(DTEnum::CONFIGURATIONE_CICLISMO) << int(Vek3Enum::QPISTA_R) << "|1||";
}

void TestDualTimerIcons::checkingPlacesTheTracksWithABib()
{
    QFETCH(int, configuration);
    QFETCH(int, deletedA);
    QFETCH(QString, placed);
    program().setConfiguration(configuration);
    m_worker->isDeletedA = deletedA;
    // All four tracks get a bib, 21 to 24, so what is missing from the lists is due to the
    // configuration or the deletion.
    for (int i = 0; i < DualTimerThread::TRACKS; ++i)
        m_worker->trackBib[std::size_t(i)] = 21 + i;
    program().checkIconsOnTrack();
    // Twice: a placed icon is not placed again.
    program().checkIconsOnTrack();
    QStringList shown;
    for (int type : {DTEnum::BEFORE_UP, DTEnum::BEFORE_DOWN, DTEnum::AFTER_UP, DTEnum::AFTER_DOWN}) {
        QStringList indexes;
        // get() gives null past the last row, which ends the loop. The row order is kept, so "0,2"
        // also checks that track 1 stands before track 3.
        for (int row = 0; list(type)->get(row); ++row)
            indexes << QString::number(list(type)->get(row)->getItemIndex());
        shown << indexes.join(QLatin1Char(','));
    }
    QCOMPARE(shown.join(QLatin1Char('|')), placed);
}

void TestDualTimerIcons::nothingMovesDuringADrag()
{
    // With this bib track 1 would get an icon, as the cycling row above shows; only the drag
    // prevents it. Both the check and the direct call have to respect it.
    m_worker->trackBib[0] = 21;
    m_worker->isDragging = true;
    program().checkIconsOnTrack();
    program().setIconsOnTrack(0, false);
    QVERIFY(!program().isItemOnTrack(0));
}

// Emits the registration of this class, as nothing else here uses the template.
template struct DravoTest::Registration<TestDualTimerIcons>;

#include "tst_dualtimericons.moc"
