// One start impulse for both sides of the track view, through the event
// generator: which tracks start, what the race file, the lists, the flag
// bytes, the boards, the serial outputs and the printer get, and the
// impulses kept as skipped starts.

#include "testmain.h"
#include "trywait.h"

#include "dualtimerrace.h"
#include "openrace.h"

#include "app/application.h"
#include "entities/dtenum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

constexpr qint64 TICKS_PER_MS = 50;

QString statuses(DualTimerThread &worker)
{
    QString text;
    for (const auto &status : worker.trackStatus)
        text += QString::number(status.load());
    return text;
}

QString flagBytes(RunningRace &race)
{
    QString text;
    for (const auto &flag : race.trackFlags)
        text += flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

class TestDualTimerStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_shared.reset(); }
    void starts_data();
    void starts();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestDualTimerStart::initTestCase()
{
    // Each race starts the intake once it is open (DualTimerRace).
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestDualTimerStart::starts_data()
{
    // Bibs of tracks 1 to 4 (0: none); the icons waiting before the up and
    // the down line; the operator typing track 2's bib; started items to
    // the other side; the line broken after a start; the start impulses.
    QTest::addColumn<QVector<int>>("bibs");
    QTest::addColumn<QString>("beforeUp");
    QTest::addColumn<QString>("beforeDown");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<bool>("changeTrack");
    QTest::addColumn<bool>("breakLine");
    QTest::addColumn<int>("impulses");
    // The race file's rows, the tracks' statuses, the lists (before up,
    // before down, after up, after down), the flag bytes, the boards, the
    // serial reasons of each row, whether line 1 is locked.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("boards");
    QTest::addColumn<QString>("reasons");
    QTest::addColumn<bool>("lineLocked");

    const QString couple = QStringLiteral("1:24000001 1:44000001");
    const QStringList boardsA{QStringLiteral("512:11/1/0"), QStringLiteral("512:12/1/0")};
    QTest::newRow("both lists empty: one red skip") << QVector<int>{11, 12} << "" << "" << false << false << false
                                                    << 1 << "-:20008001" << "0000" << "|||" << "00000000"
                                                    << QStringList() << "S" << false;
    QTest::newRow("before-up empty: track 2 starts alone")
        << QVector<int>{0, 12} << "" << "1" << false << false << false << 1 << "1:44000001" << "0100"
        << "|||1" << "00110000" << QStringList{QStringLiteral("512:12/1/0")} << "0" << false;
    QTest::newRow("both tracks of couple A") << QVector<int>{11, 12} << "0" << "1" << false << false << false << 1
                                             << couple << "1100" << "||0|1" << "11110000" << boardsA << "0 0"
                                             << false;
    QTest::newRow("track 2 being typed: a red skip, no blue one")
        << QVector<int>{11, 0} << "0" << "1" << true << false << false << 1 << "-:20008001" << "0000" << "0|1||"
        << "00000000" << QStringList() << "S" << false;
    QTest::newRow("track 3 before couple A runs: a red skip")
        << QVector<int>{0, 0, 13, 0} << "2" << "" << false << false << false << 1 << "-:20008001" << "0000"
        << "2|||" << "00000000" << QStringList() << "S" << false;
    QTest::newRow("a second impulse starts couple B")
        << QVector<int>{11, 12, 13, 14} << "0,2" << "1,3" << false << false << false << 2
        << couple + " 2:28000001 2:48000001" << "1111" << "||0,2|1,3" << "11111111" << boardsA << "0 0 0 0"
        << false;
    QTest::newRow("started items change side; the line broken after the start")
        << QVector<int>{11, 12} << "0" << "1" << false << true << true << 1 << couple << "1100" << "||1|0"
        << "11110000" << boardsA << "0 0" << true;
}

void TestDualTimerStart::starts()
{
    QFETCH(QVector<int>, bibs);
    QFETCH(QString, beforeUp);
    QFETCH(QString, beforeDown);
    QFETCH(bool, typing);
    QFETCH(bool, changeTrack);
    QFETCH(bool, breakLine);
    QFETCH(int, impulses);
    QFETCH(QString, stored);
    QFETCH(QString, status);
    QFETCH(QString, lists);
    QFETCH(QString, flags);
    QFETCH(QStringList, boards);
    QFETCH(QString, reasons);
    QFETCH(bool, lineLocked);

    DualTimerRace race;
    QVERIFY(race.ready());
    PrgDualTimer &program = race.program();
    DualTimerThread &worker = race.worker();
    for (int i = 0; i < DualTimerThread::TRACKS; ++i) {
        const int bib = i < bibs.size() ? bibs.at(i) : 0;
        worker.trackBib[std::size_t(i)] = bib == 0 ? DualTimerThread::NO_BIB : bib;
    }
    race.placeIcons(beforeUp, beforeDown);
    program.isChangeTrackAfterStart = changeTrack;
    program.setIsBreakLineAfterEvent(breakLine);
    QQuickItem *partnerField = race.page()->findChild<QQuickItem *>(QStringLiteral("txtBibNumber2"));
    QVERIFY(partnerField);
    // The loop's entry has set the focus on the run.
    QVERIFY(race.settle());
    if (typing) {
        QVERIFY(QMetaObject::invokeMethod(partnerField, "takeFocus"));
        DRAVO_TRY_VERIFY(partnerField->hasActiveFocus());
    }
    QVERIFY(race.settle());
    QCOMPARE(partnerField->hasActiveFocus(), typing);
    race.recorder().clear();

    for (int k = 0; k < impulses; ++k) {
        const int before = race.stored().size();
        race.press(START_INPUT, 1000 * TICKS_PER_MS);
        DRAVO_TRY_VERIFY(race.stored().size() > before);
        QVERIFY(race.settle());
    }

    const QVector<EventPtr> rows = race.stored();
    QCOMPARE(describe(rows), stored);
    QCOMPARE(statuses(worker), status);
    QCOMPARE(QStringList({race.items(DTEnum::BEFORE_UP), race.items(DTEnum::BEFORE_DOWN),
                          race.items(DTEnum::AFTER_UP), race.items(DTEnum::AFTER_DOWN)})
                 .join(QLatin1Char('|')),
             lists);
    QCOMPARE(flagBytes(race.race()), flags);
    DRAVO_TRY_COMPARE(race.recorder().boardSequence(), boards);
    QStringList sent;
    for (const EventPtr &row : rows)
        sent << race.recorder().reasonsOf(row);
    QCOMPARE(sent.join(QLatin1Char(' ')), reasons);
    QCOMPARE(race.race().isLineLocked(1), lineLocked);

    // Each started track: its start event, one printed line, its icon
    // blocked for the program's lap time.
    for (const EventPtr &row : rows) {
        if (!row->getAux() || (row->getFlag() & 0x8000))
            continue;
        const int track = (row->getFlag() & 0x08000000 ? 2 : 0) + (row->getFlag() & 0x40000000 ? 1 : 0);
        QCOMPARE(worker.trackStartEventOf(track)->getidEvent(), row->getidEvent());
        QCOMPARE(worker.trackLastEventOf(track)->getidEvent(), row->getidEvent());
        QVERIFY(worker.trackStarted[std::size_t(track)]);
        QCOMPARE(race.recorder().formsOf(row), QStringLiteral("1"));
        for (DualTimerItemsListModelEx *list : {program.listAfterUp, program.listAfterDown}) {
            const int at = list->indexOfItemIndex(track);
            if (at >= 0) {
                // The page counts the icon down on a real timer, which may
                // have ticked on a loaded machine.
                const qlonglong blocked = 10 * program.getTimeLapBlocked();
                QCOMPARE(list->get(at)->getStartTimerValue(), blocked);
                QVERIFY2(list->get(at)->getTimerValue() > 0 && list->get(at)->getTimerValue() <= blocked,
                         qPrintable(QString::number(list->get(at)->getTimerValue())));
                QVERIFY(!list->get(at)->getIsArrived());
            }
        }
    }
}

template struct DravoTest::Registration<TestDualTimerStart>;

#include "tst_dualtimerstart.moc"
