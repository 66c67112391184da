// Taking back and adding passages: the remove-lap command annuls a track's
// STOP, last lap or START by its status and moves its icon one segment
// back; drags between the lists reorder arrivals, add or annul a passage;
// the add-lap command queues a passage for the icon.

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
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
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

// 50 ticks to the millisecond make 50,000 to the second.
constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 SECOND = 1000 * TICKS_PER_MS;

// Rows "bib/channel/seconds/flag-hex" of run 1, stored before the clock's
// now plus seconds.
void storeRows(DualTimerRace &race, const QStringList &rows)
{
    // The rows go straight into the race's event list, past the intake and the worker, which is
    // why the tests call rebuild() afterwards.
    EventsListModelEx &events = *race.race().eventsModel;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('/'));
        const qint64 channel = f.at(1).toLongLong();
        // Channel 0, the start, is stored with 1 in the next argument and the other channels, laps
        // included, with 3. "11/1/20/24000002" becomes bib 11, run 1, channel 1, 1,000,000 ticks
        // after now, flag 0x24000002.
        events.storeBasic(QVariant(), f.at(0).toInt(), 1, channel, channel == 0 ? 1 : 3,
                          race.now() + qint64(f.at(2).toDouble() * SECOND), f.at(3).toLongLong(nullptr, 16));
    }
}

// The tracks rebuilt from the stored rows with bibs 11 and 12.
bool rebuild(DualTimerRace &race)
{
    // The bibs are set before the reload is posted, so the worker finds them when it rebuilds the
    // tracks.
    race.worker().trackBib[0] = 11;
    race.worker().trackBib[1] = 12;
    Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
    return race.settle();
}

// "bib/channel" of the annulled events, row order.
QString annulled(DualTimerRace &race)
{
    // An annulled event stays in the list and is told by its QANN bit, so a STOP taken back for
    // bib 11 reads "11/65535".
    QStringList out;
    for (const EventPtr &row : race.stored()) {
        if (row->getFlag() & Vek3Enum::QANN)
            out << QStringLiteral("%1/%2").arg(row->getBibNumber()).arg(row->getLogicalChannel());
    }
    return out.join(QLatin1Char(' '));
}

// Tracks 1 and 2 in one text. In the rows below 2 goes with a stopped track, 1 with one under way
// and 0 with one at rest.
QString statuses(DualTimerRace &race)
{
    return QStringLiteral("%1,%2").arg(race.worker().trackStatus[0].load()).arg(race.worker().trackStatus[1].load());
}

// The array is indexed by the list type's number, so its order has to follow DTEnum and type has
// to lie between 0 and 3. The pointer travels in a QVariant because the page's function is called
// by name with variant arguments.
QVariant listVariant(DualTimerRace &race, int type)
{
    PrgDualTimer &program = race.program();
    DualTimerItemsListModelEx *lists[] = {program.listBeforeUp, program.listAfterUp, program.listBeforeDown,
                                          program.listAfterDown};
    return QVariant::fromValue(lists[type]);
}

} // namespace

// Each case gets a race of its own inside one shared application. The cases store rows, have the
// worker rebuild its tracks from them, place the icons while it is paused, call the page's
// function as a user's action would, and compare once the worker has settled.
class TestDualTimerAnnul : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init()
    {
        // The box lives as long as the test class, so questions of an earlier case would show up
        // in the next. The answer is set back as well, since removeLap() replaces it; F2 is yes,
        // F3 no.
        m_box.questions.clear();
        m_box.answer = [](const QString &) { return int(Qt::Key_F2); };
    }
    // Released here, while m_box still exists. Left to the destructor, m_box would go first, being
    // declared last, and the application would hold a pointer to a box that is gone.
    void cleanupTestCase() { m_shared.reset(); }
    void removeLap_data();
    void removeLap();
    void itemMoved_data();
    void itemMoved();
    void addLapFromAfterDown();

private:
    // Installs the box anew for each race. The application gets a pointer to the member, which
    // stays valid after this returns.
    std::unique_ptr<DualTimerRace> race()
    {
        auto made = std::make_unique<DualTimerRace>(QStringLiteral("DT_CY"));
        applicationPointer->messageBox().setMessageBox(&m_box);
        return made;
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    RaceTest::AnsweringBox m_box;
};

void TestDualTimerAnnul::removeLap_data()
{
    // Stored rows, the icons (before up, before down, after up, after down),
    // the track index and the answer; then the question, the statuses, the
    // annulled events, track's passage lap, board commands in order (by
    // prefix), the before-up list and a printed line.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<int>("track");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("annulledRows");
    QTest::addColumn<int>("lap");
    QTest::addColumn<QStringList>("boards");
    QTest::addColumn<QString>("beforeUp");
    QTest::addColumn<QString>("printed");

    // The first digit of the flag goes with the track, 2 for bib 11 and 4 for bib 12; the last
    // goes with the kind of passage: 1 start, 2 lap, 4 stop.
    const QStringList stopped{"11/0/0/24000001", "11/1/20/24000002", "11/2/40/24000002", "11/65535/60/24000004",
                              "12/0/0/44000001"};
    // Track 1 goes back from stopped to under way. Its last standing passage is then lap 2, and
    // its icon returns from after up to before up, joining icon 1 as "0,1".
    QTest::newRow("the STOP of track 1 with two laps")
        << stopped << QStringList{"1", "", "0", ""} << 0 << true << "Annull STOP RED" << "1,1" << "11/65535" << 2
        << QStringList{"67:0/0", "512:11/1", "128:12/1"} << "0,1" << "STOP RED";
    // Nothing moves: the status stays 2 and the last passage is still the STOP, whose channel is
    // 65535.
    QTest::newRow("the STOP, declined") << stopped << QStringList{"1", "", "0", ""} << 0 << false
                                        << "Annull STOP RED" << "2,1" << "" << 65535 << QStringList{} << "1" << "";
    // Laps go without a question. With lap 2 annulled, lap 1 is the last passage of bib 12, and
    // its icon leaves the after-down list, so before up still reads "0".
    QTest::newRow("the last lap of track 2")
        << QStringList{"11/0/0/24000001", "12/0/0/44000001", "12/1/20/44000002", "12/2/40/44000002"}
        << QStringList{"0", "", "", "1"} << 1 << true << "" << "1,1" << "12/2" << 1
        << QStringList{"66:0/0", "128:12/1", "512:12/1"} << "0" << "LAP2";
    // With its START gone the track is at rest. The 0 for the lap also stands for a track without
    // a passage.
    QTest::newRow("the START of track 1")
        << QStringList{"11/0/0/24000001", "12/0/0/44000001"} << QStringList{"", "1", "0", ""} << 0 << true
        << "Annul START RED" << "0,1" << "11/0" << 0 << QStringList{"42:11/1", "512:12/1"} << "0" << "START RED";
    // No question and no annulled event. Empty board and print columns mean that those outputs are
    // not checked.
    QTest::newRow("a track at rest") << QStringList{"12/0/0/44000001"} << QStringList{"0", "1", "", ""} << 0 << true
                                     << "" << "0,1" << "" << 0 << QStringList{} << "0" << "";
}

void TestDualTimerAnnul::removeLap()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, icons);
    QFETCH(int, track);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, status);
    QFETCH(QString, annulledRows);
    QFETCH(int, lap);
    QFETCH(QStringList, boards);
    QFETCH(QString, beforeUp);
    QFETCH(QString, printed);

    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    storeRows(race, rows);
    QVERIFY(rebuild(race));
    // The icons are placed after the rebuild and with the worker halted, so neither the rebuild
    // nor a running pass can change the places the case asks for.
    QVERIFY(race.pause());
    race.placeIcons(icons.at(0), icons.at(1), icons.at(2), icons.at(3));
    race.resume();
    // Cleared last, so that commands and prints from the preparation do not count as the first
    // ones of the case.
    race.recorder().clear();
    m_box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };

    QMetaObject::invokeMethod(race.page(), "removeLap", Q_ARG(int, track));
    QVERIFY(race.settle());

    // Compares the first line of what was asked: a question of several lines is cut at its first
    // line break, and no question gives an empty text.
    QCOMPARE(m_box.questions.join(QLatin1Char('|')).section(QLatin1Char('\n'), 0, 0).trimmed(), question);
    QCOMPARE(statuses(race), status);
    QCOMPARE(annulled(race), annulledRows);
    const boost::optional<TrackPassage> passage = race.worker().trackPassageOf(track);
    // A track without a passage is compared as 0.
    QCOMPARE(passage ? int(passage->lap) : 0, lap);
    if (!boards.isEmpty()) {
        // The expected commands have to be the first ones sent and in this order, but further ones
        // may follow them. Each is compared by its beginning, so "67:0/0" leaves the rest of the
        // command open.
        DRAVO_TRY_VERIFY(race.recorder().boardSequence().size() >= boards.size());
        QStringList sent = race.recorder().boardSequence();
        for (int i = 0; i < boards.size(); ++i)
            QVERIFY2(sent.value(i).startsWith(boards.at(i)), qPrintable(sent.join(QLatin1Char(' '))));
    }
    QTRY_COMPARE(race.items(DTEnum::BEFORE_UP), beforeUp);
    if (!printed.isEmpty())
        QVERIFY2(race.recorder().printedText().contains(printed)
                     && race.recorder().printedText().contains(QStringLiteral("annulled!")),
                 qPrintable(race.recorder().printedText()));
    // Once the STOP is annulled no winner may remain in winnerA. After a declined question this is
    // not looked at.
    if (question.startsWith(QStringLiteral("Annull STOP")) && yes)
        QCOMPARE(race.worker().winnerA.load(), 0);
}

void TestDualTimerAnnul::itemMoved_data()
{
    // The bibs of tracks 1 and 2, stored rows, the icons, the dragged item
    // and the two lists; then the question, the arrival seconds of bibs 11
    // and 12 after it (-1: none) and the annulled events.
    QTest::addColumn<QVector<int>>("bibs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("question");
    QTest::addColumn<double>("stop11");
    QTest::addColumn<double>("stop12");
    QTest::addColumn<QString>("annulledRows");

    // Bib 11 arrives at 60 seconds, bib 12 at 61; the rows that swap or keep arrivals are measured
    // against these two.
    const QStringList arrived{"11/0/0/24000001", "11/65535/60/24000004", "12/0/0/44000001", "12/65535/61/44000004"};
    const int beforeUp = DTEnum::BEFORE_UP;
    const int afterUp = DTEnum::AFTER_UP;
    const int beforeDown = DTEnum::BEFORE_DOWN;
    const int afterDown = DTEnum::AFTER_DOWN;
    // Same list as source and target: a change of order. The list already reads "1,0", as after
    // the drop, and the two times change owners: bib 11 gets 61 and bib 12 gets 60.
    QTest::newRow("second arrival dragged first") << QVector<int>{11, 12} << arrived
                                                  << QStringList{"", "", "", "1,0"} << 1 << afterDown << afterDown
                                                  << "Substitute events" << 61.0 << 60.0 << "";
    // The question still comes, but with no bib on track 2 the arrivals keep their 60 and 61
    // seconds.
    QTest::newRow("an icon without athlete changes nothing")
        << QVector<int>{11, 0} << arrived << QStringList{"", "", "", "1,0"} << 1 << afterDown << afterDown
        << "Substitute events" << 60.0 << 61.0 << "";
    // A drag back over the line, from after up to before up, takes lap 1 of bib 11 away. Neither
    // bib has a STOP here, hence -1 twice.
    QTest::newRow("a lap annulled") << QVector<int>{11, 12}
                                    << QStringList{"11/0/0/24000001", "11/1/20/24000002", "12/0/0/44000001"}
                                    << QStringList{"0", "1", "", ""} << 0 << afterUp << beforeUp << "Annul event"
                                    << -1.0 << -1.0 << "11/1";
    QTest::newRow("no meaning between the start lists")
        << QVector<int>{11, 12} << arrived << QStringList{"0", "1", "", ""} << 0 << beforeUp << beforeDown << ""
        << 60.0 << 61.0 << "";
}

void TestDualTimerAnnul::itemMoved()
{
    QFETCH(QVector<int>, bibs);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, icons);
    QFETCH(int, item);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, question);
    QFETCH(double, stop11);
    QFETCH(double, stop12);
    QFETCH(QString, annulledRows);

    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    // The stepped clock stands still until it is advanced, so the times stored from now on can be
    // turned back into seconds exactly: 60 * 50,000 ticks after base read as 60.
    const qint64 base = race.now();
    storeRows(race, rows);
    QVERIFY(rebuild(race));
    QVERIFY(race.pause());
    // Set after rebuild(), which puts bibs 11 and 12 on the tracks. With a 0 the track loses its
    // athlete while the rows of that bib stay stored.
    for (int k = 0; k < 2; ++k)
        race.worker().trackBib[std::size_t(k)] = bibs.at(k) == 0 ? DualTimerThread::NO_BIB : bibs.at(k);
    race.placeIcons(icons.at(0), icons.at(1), icons.at(2), icons.at(3));
    race.resume();
    race.recorder().clear();

    QMetaObject::invokeMethod(race.page(), "dualTimerItemMoved", Q_ARG(int, item),
                              Q_ARG(QVariant, listVariant(race, from)), Q_ARG(QVariant, listVariant(race, to)));
    QVERIFY(race.settle());

    QCOMPARE(m_box.questions.join(QLatin1Char('|')).section(QLatin1Char('\n'), 0, 0).trimmed(), question);
    for (const auto &expected : {std::make_pair(11, stop11), std::make_pair(12, stop12)}) {
        // Stays -1 when the bib has no STOP row.
        double seconds = -1;
        for (const EventPtr &row : race.stored()) {
            if (row->getBibNumber() == expected.first && row->getLogicalChannel() == Vek3Enum::QSTOP)
                seconds = double(*row->getTicks() - base) / SECOND;
        }
        QCOMPARE(seconds, expected.second);
    }
    QCOMPARE(annulled(race), annulledRows);
    // Holds just for the real swap, where bib 11 ends at 61; the case with the missing athlete
    // asks the same question but stays at 60. After a swap both STOPs have to be printed and both
    // have to carry a C among their recorded reasons.
    if (question == QStringLiteral("Substitute events") && stop11 > 60) {
        const QString text = race.recorder().printedText();
        QVERIFY2(text.contains(QStringLiteral("STOP RED")) && text.contains(QStringLiteral("STOP GREEN")),
                 qPrintable(text));
        for (const EventPtr &row : race.stored()) {
            if (row->getLogicalChannel() == Vek3Enum::QSTOP)
                QVERIFY2(race.recorder().reasonsOf(row).contains(QLatin1Char('C')),
                         qPrintable(race.recorder().reasonsOf(row)));
        }
    }
}

// Both tracks have started and the icon of track 2 waits after the down line, so the added passage
// completes a lap and not a start.
void TestDualTimerAnnul::addLapFromAfterDown()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    storeRows(race, {"11/0/0/24000001", "12/0/0/44000001"});
    QVERIFY(rebuild(race));
    QVERIFY(race.pause());
    race.placeIcons(QStringLiteral("0"), QString(), QString(), QStringLiteral("1"));
    race.resume();
    // Moves the clock away from the start, so the added lap gets a later time than the start row
    // of bib 12.
    race.advance(20 * SECOND);

    QMetaObject::invokeMethod(race.page(), "addLap", Q_ARG(int, 1));
    QVERIFY(race.settle());

    // The icon goes on to the up side and the passage is its first lap.
    QTRY_VERIFY(race.items(DTEnum::AFTER_DOWN).isEmpty());
    // Looked up afresh at each try, since the lap can reach the list after settle() has returned.
    const auto lapStored = [&race] {
        for (const EventPtr &row : race.stored()) {
            if (row->getBibNumber() == 12 && row->getLogicalChannel() == 1)
                return true;
        }
        return false;
    };
    DRAVO_TRY_VERIFY2(lapStored(), qPrintable(describePassages(race.stored()) + " locked " + describePassages(race.locked()) + " BU "
                             + race.items(DTEnum::BEFORE_UP) + " BD " + race.items(DTEnum::BEFORE_DOWN)));
}

template struct DravoTest::Registration<TestDualTimerAnnul>;
#include "tst_dualtimerannul.moc"
