// The lap that ends a run changed during the run: the stored passages of
// the run become the stop or a lap again once the operator confirms; values
// that change nothing or cannot be a lap ask nothing, and a declined
// rewrite keeps the old value.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "dualtimerrace.h"
#include "openrace.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

// Times are counted in ticks, 50 to the millisecond, so a lap offset of 20 s becomes 20 * 1000 *
// 50 = 1000000 ticks.
constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 SECOND = 1000 * TICKS_PER_MS;

// Track 1 (bib 11) and track 2 (bib 12) started, with laps up to the given
// channels; 65535 adds laps 1 to 3 and the stop.
QStringList rowsOf(qint64 last1, qint64 last2)
{
    // A row is bib/channel/seconds/flag, the flag in hex. Channel 0 is the start, and its last
    // digit 1 is the kind that laps replace with 2 and stops with 4.
    QStringList rows{"11/0/0/24000001", "12/0/0/44000001"};
    const auto laps = [&rows](int bib, qint64 last, const char *bits) {
        // The stop's channel is no lap count, so it stands for three laps. A last of 4 gives laps
        // at 20, 40, 60 and 80 s; QSTOP gives laps at 20, 40 and 60 s and the stop at 80 s.
        const qint64 top = last == Vek3Enum::QSTOP ? 3 : last;
        for (qint64 lap = 1; lap <= top; ++lap)
            rows << QStringLiteral("%1/%2/%3/%4").arg(bib).arg(lap).arg(20 * lap).arg(QLatin1String(bits)) + "2";
        if (last == Vek3Enum::QSTOP)
            rows << QStringLiteral("%1/65535/80/%2").arg(bib).arg(QLatin1String(bits)) + "4";
    };
    laps(11, last1, "2400000");
    laps(12, last2, "4400000");
    return rows;
}

// "bib/channel/kind" of the passages, kind the flag's low bits; "x" marks
// an annulled one.
QString passages(DualTimerRace &race)
{
    QStringList out;
    for (const EventPtr &row : race.stored()) {
        // Starts are left out because a rewrite concerns laps and stops; the rest keep the order
        // in which the race returns them.
        if (row->getLogicalChannel() == Vek3Enum::QSTART)
            continue;
        // A flag of 24000002 on channel 1 of bib 11 reads 11/1/2, and an annulled lap 4 of bib 12
        // reads 12/4/2x.
        out << QStringLiteral("%1/%2/%3%4")
                   .arg(row->getBibNumber())
                   .arg(row->getLogicalChannel())
                   .arg(row->getFlag() & 7)
                   .arg(row->getFlag() & Vek3Enum::QANN ? QStringLiteral("x") : QString());
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestDualTimerLapToStop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void change_data();
    void change();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // The shared application is given this box's address, so the box has to outlive it:
    // cleanupTestCase() resets m_shared before the members are destroyed.
    RaceTest::AnsweringBox m_box;
};

void TestDualTimerLapToStop::change_data()
{
    // The last channels of tracks 1 and 2, the value and the answer; then
    // the question, lapToBeStop after (race and setting), the passages and
    // the after-up and after-down lists.
    QTest::addColumn<qint64>("last1");
    QTest::addColumn<qint64>("last2");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("afterUp");
    QTest::addColumn<QString>("afterDown");

    const QString atLap3 = QStringLiteral("11/1/2 11/2/2 11/3/2 12/1/2 12/2/2 12/3/2 12/4/2");
    const QString twoLaps = QStringLiteral("11/1/2 11/2/2 12/1/2 12/2/2");
    const QString stopped = QStringLiteral("11/1/2 11/2/2 11/3/2 11/65535/4 12/1/2 12/2/2");
    const QString change = QStringLiteral("ATTENTION: change LAP to STOP");
    const QString deleteStop = QStringLiteral("ATTENTION: STOP already present in memory. Delete STOP");
    // The race stands at 4 in each row, so 4 is no change, and the other values cannot be a lap.
    // The answer is yes, so a question asked by mistake would show up as a rewrite.
    for (const QVariant &value : {QVariant(0), QVariant(4), QVariant(-1), QVariant(61441), QVariant("x")})
        QTest::newRow(qPrintable(QStringLiteral("%1 asks nothing").arg(value.toString())))
            << qint64(3) << qint64(4) << value << true << "" << 4u << atLap3 << "" << "";
    // Lap 3 of both tracks turns into the stop. Track 2 already has a lap 4, which now lies behind
    // its stop and is annulled. Item 0 is the icon of track 1, item 1 that of track 2.
    QTest::newRow("4 to 3 at lap 3")
        << qint64(3) << qint64(4) << QVariant(3) << true << change << 3u
        << "11/1/2 11/2/2 11/65535/4 12/1/2 12/2/2 12/65535/4 12/4/2x" << "1" << "0";
    QTest::newRow("4 to 3, declined") << qint64(3) << qint64(4) << QVariant(3) << false << change << 4u << atLap3
                                      << "" << "";
    // Track 2 has no lap 3 to turn into a stop, so its passages stay and no item 1 appears in
    // either list.
    QTest::newRow("4 to 3, a track short of it keeps its icon")
        << qint64(3) << qint64(2) << QVariant(3) << true << change << 3u
        << "11/1/2 11/2/2 11/65535/4 12/1/2 12/2/2" << "" << "0";
    // Three laps precede the stop of track 1, so it becomes lap 4, and the track's icon leaves the
    // after-up list.
    QTest::newRow("4 to 6 after a stop") << qint64(Vek3Enum::QSTOP) << qint64(2) << QVariant(6) << true << deleteStop
                                         << 6u << "11/1/2 11/2/2 11/3/2 11/4/2 12/1/2 12/2/2" << "" << "";
    QTest::newRow("4 to 6 after a stop, declined") << qint64(Vek3Enum::QSTOP) << qint64(2) << QVariant(6) << false
                                                   << deleteStop << 4u << stopped << "0" << "";
    // Laps 1 and 2 lie below both the old and the new value, so no stored passage changes and the
    // 6 is taken without a question.
    QTest::newRow("4 to 6 at lap 2") << qint64(2) << qint64(2) << QVariant(6) << true << "" << 6u << twoLaps << ""
                                     << "";
}

void TestDualTimerLapToStop::change()
{
    QFETCH(qint64, last1);
    QFETCH(qint64, last2);
    QFETCH(QVariant, value);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(uint, lapToBeStop);
    QFETCH(QString, after);
    QFETCH(QString, afterUp);
    QFETCH(QString, afterDown);

    DualTimerRace race(QStringLiteral("DT_CY"));
    applicationPointer->messageBox().setMessageBox(&m_box);
    m_box.questions.clear();
    // The answer is captured by value because the box outlives this row. F2 confirms, F3 declines.
    m_box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };
    QVERIFY(race.ready());
    // Both the value in use and the saved setting start at 4, since both are compared at the end
    // and an earlier row may have left another value.
    race.race().setLapToBeStop(4);
    race.race().saveValue(QStringLiteral("LapToBeStop"), QStringLiteral("4"));
    EventsListModelEx &events = *race.race().eventsModel;
    for (const QString &row : rowsOf(last1, last2)) {
        const QStringList f = row.split(QLatin1Char('/'));
        const qint64 channel = f.at(1).toLongLong();
        events.storeBasic(QVariant(), f.at(0).toInt(), 1, channel, channel == 0 ? 1 : 3,
                          race.now() + f.at(2).toLongLong() * SECOND, f.at(3).toLongLong(nullptr, 16));
    }
    // The bibs are put on their tracks before the reload is posted, so the worker finds them there
    // when it takes the message.
    race.worker().trackBib[0] = 11;
    race.worker().trackBib[1] = 12;
    Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
    QVERIFY(race.settle());
    // The worker is paused while the icons are placed, so it cannot move them at the same time.
    QVERIFY(race.pause());
    race.placeIcons(QString(), QString(), last1 == Vek3Enum::QSTOP ? QStringLiteral("0") : QString());
    race.resume();
    // Storing the rows and reloading leave records too; clearing them here keeps the later check
    // to what the change itself causes.
    race.recorder().clear();

    race.program().setLapToBeStop(value);
    QVERIFY(race.settle());

    // Just the first line of the question is compared. Without a question the join is empty, which
    // matches the rows that expect none.
    QCOMPARE(m_box.questions.join(QLatin1Char('|')).section(QLatin1Char('\n'), 0, 0).trimmed(), question);
    QCOMPARE(race.race().lapToBeStop(), lapToBeStop);
    QCOMPARE(race.race().loadUIntValue(race.race().getIdRace(), QStringLiteral("LapToBeStop"), 0), lapToBeStop);
    QCOMPARE(passages(race), after);
    QCOMPARE(race.items(DTEnum::AFTER_UP), afterUp);
    QCOMPARE(race.items(DTEnum::AFTER_DOWN), afterDown);
    // In the two confirmed changes from 4 to 3, the lap of bib 11 that became the stop must have
    // been reported with exactly these reasons.
    if (question == QStringLiteral("ATTENTION: change LAP to STOP") && yes) {
        for (const EventPtr &row : race.stored()) {
            if (row->getBibNumber() == 11 && row->getLogicalChannel() == Vek3Enum::QSTOP)
                QCOMPARE(race.recorder().reasonsOf(row), QStringLiteral("a,0"));
        }
    }
}

template struct DravoTest::Registration<TestDualTimerLapToStop>;
#include "tst_dualtimerlaptostop.moc"
