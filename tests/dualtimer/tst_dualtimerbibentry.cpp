// The bib typed for a track: an idle track prepares its next start (run,
// settings, icon, ready announcement), a running one substitutes or swaps its
// athlete; equal bibs, texts that are no bib and declined questions change
// nothing.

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

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

// Each test builds its own race through race(), brings it to a state with setBibs, storeBasic or
// startTracks, types one text and compares the returned result with what the worker, the settings,
// the stored events and the printer then hold. The application is shared by all the tests and must
// exist before race() is called, since that reaches it through applicationPointer. Questions go to
// m_box, which init() resets before every data row; a test that needs another answer replaces
// m_box.answer after that.
constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 SECOND = 1000 * TICKS_PER_MS;
// Single bits of an event's flag, one per track of the couple, so a start's track is found with an
// AND. The worker's isDeletedA uses BLUE for track 2 in the same way.
constexpr qint64 RED = 0x20000000;
constexpr qint64 BLUE = 0x40000000;
// What the box returns for the two choices of "Number already used". The values are consecutive,
// as the two captions are neighbours in the caption string that numberAlreadyUsed() compares.
constexpr int CONTINUE = 0x1000033;
constexpr int MODIFY = 0x1000034;

// Tracks count from 1 here, while the worker's arrays and isItemOnTrack count from 0. The default
// branch takes track 4 and also a number out of range, so a mistyped row would write to track 4
// instead of failing.
bool entry(DualTimerRace &race, int track, const QString &text)
{
    PrgDualTimer &program = race.program();
    switch (track) {
    case 1:
        return program.setBibNumber1(text);
    case 2:
        return program.setBibNumber2(text);
    case 3:
        return program.setBibNumber3(text);
    default:
        return program.setBibNumber4(text);
    }
}

// Lists the worker's bibs in track order, with "-" for a track without one: bibs 11 and 12 give
// "11,12,-,-" for four tracks and "11,12" for two.
QString bibs(DualTimerRace &race, int tracks)
{
    QStringList out;
    for (int k = 0; k < tracks; ++k) {
        // Read once into a local, so that the test for NO_BIB and the printed number use the same
        // value.
        const int bib = race.worker().trackBib[std::size_t(k)];
        out << (bib == DualTimerThread::NO_BIB ? QStringLiteral("-") : QString::number(bib));
    }
    return out.join(QLatin1Char(','));
}

// Reads the bibs back from the race's settings, CurrentBibNumber1 to CurrentBibNumber4, not from
// the worker. A saved track without bib shows as its number, 64999, where bibs() shows "-".
QString savedBibs(DualTimerRace &race)
{
    QStringList out;
    for (int k = 1; k <= DualTimerThread::TRACKS; ++k)
        out << QString::number(race.race().loadUIntValue(race.race().getIdRace(),
                                                         QStringLiteral("CurrentBibNumber%1").arg(k), 1));
    return out.join(QLatin1Char(','));
}

// The bib of the stored start of the track bit (0: none).
int startBib(DualTimerRace &race, qint64 bit)
{
    for (const EventPtr &row : race.stored()) {
        // Skipped and annulled starts are passed over, so that a start no longer valid is not
        // returned in place of the valid one. The first match in stored order wins.
        if (row->getLogicalChannel() == Vek3Enum::QSTART && (row->getFlag() & bit)
            && !(row->getFlag() & (Vek3Enum::QSKIPPED | Vek3Enum::QANN)))
            return int(row->getBibNumber());
    }
    return 0;
}

} // namespace

class TestDualTimerBibEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init()
    {
        // The box outlives the rows. Questions left from an earlier row would shift value(0) and
        // spoil the count that runningTrack() compares.
        m_box.questions.clear();
        // F2 is the "yes" of these tests. Setting it again also drops the lambda of the previous
        // row.
        m_box.answer = [](const QString &) { return int(Qt::Key_F2); };
    }
    void cleanupTestCase() { m_shared.reset(); }
    void idleTrack_data();
    void idleTrack();
    void numberAlreadyUsed_data();
    void numberAlreadyUsed();
    void runFromTheBib();
    void runningTrack_data();
    void runningTrack();

private:
    // The box is put in once the race is built and before the test calls ready(). The application
    // gets a plain pointer to the member m_box, so ownership stays with this object.
    std::unique_ptr<DualTimerRace> race(const QString &configuration)
    {
        auto made = std::make_unique<DualTimerRace>(configuration);
        applicationPointer->messageBox().setMessageBox(&m_box);
        return made;
    }

    // Members are destroyed in reverse order, which would take m_box away first. cleanupTestCase()
    // therefore resets the application while the box it points to still exists.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    RaceTest::AnsweringBox m_box;
};

void TestDualTimerBibEntry::idleTrack_data()
{
    // The configuration, the bibs before (0: none), the track and its text;
    // then the result, the bibs after, whether the track's icon is on the
    // view, the saved bibs ("" : nothing saved), the ready announcement, the
    // field that takes the focus (0: none) and whether the field shows its
    // error.
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QVector<int>>("before");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("error");

    const QString cy = QStringLiteral("DT_CY");
    const QString sq = QStringLiteral("DT_SQ");
    const QString none = QString();
    // A bib list may be shorter than four, the tracks left out having no bib. Here the 0 leaves
    // track 1 empty beside track 2's 12, and typing 11 completes the couple.
    QTest::newRow("track 1 saves, no ready") << cy << QVector<int>{0, 12} << 1 << "11" << true << "11,12,-,-" << true
                                             << "11,12,64999,64999" << false << 0 << false;
    QTest::newRow("track 2 saves and is ready") << cy << QVector<int>{11} << 2 << "12" << true << "11,12,-,-" << true
                                                << "11,12,64999,64999" << true << 0 << false;
    QTest::newRow("quad track 2 is not ready") << sq << QVector<int>{11} << 2 << "12" << true << "11,12,-,-" << true
                                               << "11,12,64999,64999" << false << 0 << false;
    QTest::newRow("track 3 saves like the others") << sq << QVector<int>{11, 12} << 3 << "13" << true
                                                   << "11,12,13,-" << true << "11,12,13,64999" << false << 0 << false;
    QTest::newRow("track 4 is always ready") << sq << QVector<int>{11, 12, 13} << 4 << "14" << true << "11,12,13,14"
                                             << true << "11,12,13,14" << true << 0 << false;
    // The focus goes to the track that already has the bib, not to the one being typed: 11 typed
    // for track 2 focuses field 1.
    QTest::newRow("the partner's bib") << cy << QVector<int>{11} << 2 << "11" << false << "11,-,-,-" << false << none
                                       << false << 1 << false;
    QTest::newRow("quad: track 1 takes track 4's bib") << sq << QVector<int>{0, 12, 13, 14} << 1 << "14" << false
                                                      << "-,12,13,14" << false << none << false << 4 << false;
    QTest::newRow("track 3 always compares track 1") << sq << QVector<int>{11, 12} << 3 << "11" << false
                                                    << "11,12,-,-" << false << none << false << 1 << false;
    // Clearing is refused while the partner has no bib: track 2 keeps its 12 and the focus goes to
    // track 1. In the next row track 1 has 11, so the same empty text removes track 2's bib and
    // icon.
    QTest::newRow("empty, the partner without bib") << cy << QVector<int>{0, 12} << 2 << "" << false << "-,12,-,-"
                                                    << true << none << false << 1 << false;
    QTest::newRow("empty, the partner with a bib") << cy << QVector<int>{11, 12} << 2 << "" << true << "11,-,-,-"
                                                   << false << "11,64999,64999,64999" << true << 0 << false;
    // 64999 is among the refused texts because it is the number saved for a track without bib.
    // These texts move no focus; the field shows its error instead. QTest copies the row name, so
    // the temporary behind qPrintable may end with the statement.
    for (const char *text : {"0", "-5", "60000", "64999", "12a", "1 2"})
        QTest::newRow(qPrintable(QStringLiteral("no bib: '%1'").arg(QLatin1String(text))))
            << cy << QVector<int>{11, 12} << 2 << text << false << "11,12,-,-" << true << none << false << 0 << true;
}

void TestDualTimerBibEntry::idleTrack()
{
    QFETCH(QString, configuration);
    QFETCH(QVector<int>, before);
    QFETCH(int, track);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(bool, icon);
    QFETCH(QString, saved);
    QFETCH(bool, ready);
    QFETCH(int, focus);
    QFETCH(bool, error);

    const auto made = race(configuration);
    // From here on the name race means this object and hides the method that made it.
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    race.setBibs(before);
    // Taken after setBibs and before the entry, so an empty "saved" column means that the entry
    // itself left the settings as they were.
    const QString savedBefore = savedBibs(race);
    const int deletedBefore = race.worker().isDeletedA;
    // The leading 2 is what Qt's SIGNAL macro puts before a signature. The text is built at run
    // time because the track is part of the signal's name: focus 4 gives
    // "2setFocusOnBibNumber4()".
    const QByteArray focusSignal = QByteArray("2setFocusOnBibNumber") + QByteArray::number(focus) + "()";
    // A row without focus still needs a signal to spy on; it takes track 1's and expects it to
    // stay silent.
    QSignalSpy focused(&race.worker(), focus ? focusSignal.constData() : "2setFocusOnBibNumber1()");
    // Drops what the opening and setBibs produced, so that the messages and the printed text below
    // come from the entry alone.
    race.recorder().clear();

    QCOMPARE(entry(race, track, text), taken);
    QCOMPARE(bibs(race, 4), after);
    QCOMPARE(race.program().isItemOnTrack(track - 1), icon);
    QCOMPARE(savedBibs(race), saved.isEmpty() ? savedBefore : saved);
    QCOMPARE(race.recorder().messages().contains(QStringLiteral("Chronometer ready")), ready);
    QCOMPARE(focused.count(), focus ? 1 : 0);
    QQuickItem *field = race.page()->findChild<QQuickItem *>(QStringLiteral("txtBibNumber%1").arg(track));
    QVERIFY(field);
    QCOMPARE(field->property("hasError").toBool(), error);
    // A refused entry leaves the deleted tracks as they were. An accepted empty text marks its
    // track as deleted; the comparison with BLUE holds because the one such row clears track 2.
    if (!taken)
        QCOMPARE(race.worker().isDeletedA.load(), deletedBefore);
    else if (text.isEmpty())
        QCOMPARE(race.worker().isDeletedA.load(), int(BLUE));
    // The space after the number keeps a short bib from matching a longer one: "N1 " is not found
    // in "N12 ".
    if (taken && !text.isEmpty())
        QVERIFY2(race.recorder().printedText().contains(QStringLiteral("N%1 ").arg(text)),
                 qPrintable(race.recorder().printedText()));
}

void TestDualTimerBibEntry::numberAlreadyUsed_data()
{
    // The answers to "Number already used" and the confirmation; then the
    // result, track 2's bib and how many events of bib 12 in run 1 are
    // annulled.
    QTest::addColumn<int>("answer");
    // 0 stands in the rows that are refused at the first question, where no confirmation is
    // expected.
    QTest::addColumn<int>("confirm");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("annulled");

    // Continuing annuls both events stored for bib 12, its start and its stop. In the other rows
    // the track stays without bib and nothing is annulled.
    QTest::newRow("Continue, confirmed") << CONTINUE << int(Qt::Key_F2) << true << "11,12" << 2;
    QTest::newRow("Continue, declined") << CONTINUE << int(Qt::Key_F3) << false << "11,-" << 0;
    QTest::newRow("Modify") << MODIFY << 0 << false << "11,-" << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false << "11,-" << 0;
}

void TestDualTimerBibEntry::numberAlreadyUsed()
{
    QFETCH(int, answer);
    QFETCH(int, confirm);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(int, annulled);

    const auto made = race(QStringLiteral("DT_CY"));
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    EventsListModelEx &events = *race.race().eventsModel;
    // Bib 12 gets a start and, 60 seconds or 3,000,000 ticks later, a stop, both in run 1. Track 1
    // then receives 11, so that typing 12 meets the used number and not the partner's bib.
    events.storeBasic(QVariant(), 12, 1, Vek3Enum::QSTART, 1, race.now(), BLUE | 0x04000001);
    events.storeBasic(QVariant(), 12, 1, Vek3Enum::QSTOP, 3, race.now() + 60 * SECOND, BLUE | 0x04000004);
    race.setBibs({11});
    // The answers are captured by value because the box keeps the lambda after this function has
    // returned. Any question but the first kind gets the confirmation's answer.
    m_box.answer = [answer, confirm](const QString &question) {
        return question.startsWith(QStringLiteral("Number already used")) ? answer : confirm;
    };

    QCOMPARE(race.program().setBibNumber2(QStringLiteral("12")), taken);
    QCOMPARE(bibs(race, 2), after);
    // value(0) yields an empty string when nothing was asked, so a missing question fails the
    // comparison instead of reading past the list.
    QCOMPARE(m_box.questions.value(0), QStringLiteral("Number already used"));
    // Each caption sits on the key its answer names.
    QCOMPARE(m_box.captions.value(0), QStringLiteral("|||Continue|Modify"));
    int count = 0;
    for (const EventPtr &row : race.stored())
        count += row->getBibNumber() == 12 && (row->getFlag() & Vek3Enum::QANN) ? 1 : 0;
    QCOMPARE(count, annulled);
}

void TestDualTimerBibEntry::runFromTheBib()
{
    const auto made = race(QStringLiteral("DT_CY"));
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    EventsListModelEx &events = *race.race().eventsModel;
    // Bib 11 has already started in run 2, so its next run must be 3.
    events.storeBasic(QVariant(), 11, 2, Vek3Enum::QSTART, 1, race.now(), RED | 0x04000001);
    // The current run goes back to 0 after the start is stored; the 3 found below can then only
    // come from typing the bib.
    race.race().restoreCurrentRun(0);
    race.recorder().clear();

    QVERIFY(race.program().setBibNumber1(QStringLiteral("11")));
    QCOMPARE(race.race().currentRun(), 3u);
    // The run line only for a run that stays 0.
    const QString text = race.recorder().printedText();
    QVERIFY2(text.contains(QStringLiteral("N11 RED")) && !text.contains(QStringLiteral("R3 ")), qPrintable(text));
    QCOMPARE(race.race().loadUIntValue(race.race().getIdRace(), QStringLiteral("CurrentRun"), 0), 3u);
}

void TestDualTimerBibEntry::runningTrack_data()
{
    // The configuration, the track, the text, the answer; then the result,
    // the bibs after, the bibs of the red and blue starts, the questions
    // asked and whether the view is rebuilt.
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("redStart");
    QTest::addColumn<int>("blueStart");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("rebuilt");

    const QString cy = QStringLiteral("DT_CY");
    const int yes = int(Qt::Key_F2);
    const int no = int(Qt::Key_F3);
    // Typing the partner's bib exchanges the two athletes: track 2 takes 11, track 1 gets 12, and
    // the stored starts follow. One question covers both changes.
    QTest::newRow("swap within the couple") << cy << 2 << "11" << yes << true << "12,11" << 12 << 11 << 1 << true;
    QTest::newRow("a new athlete") << cy << 2 << "15" << yes << true << "11,15" << 11 << 15 << 1 << true;
    QTest::newRow("declined") << cy << 1 << "15" << no << false << "11,12" << 11 << 12 << 1 << false;
    // An empty text is refused without a question on a running track, whereas an idle one can be
    // cleared.
    QTest::newRow("empty") << cy << 2 << "" << yes << false << "11,12" << 11 << 12 << 0 << false;
    // The same bib counts as taken, yet nothing is asked and no rebuild is requested.
    QTest::newRow("the same bib") << cy << 2 << "12" << yes << true << "11,12" << 11 << 12 << 0 << false;
    // 13 runs on track 3, in the other couple, so there is no swap across couples and the entry is
    // refused before any question.
    QTest::newRow("quad: the other couple's bib")
        << QStringLiteral("DT_SQ") << 2 << "13" << yes << false << "11,12" << 11 << 12 << 0 << false;
    QTest::newRow("no bib") << cy << 2 << "70000" << yes << false << "11,12" << 11 << 12 << 0 << false;
}

void TestDualTimerBibEntry::runningTrack()
{
    QFETCH(QString, configuration);
    QFETCH(int, track);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(int, redStart);
    QFETCH(int, blueStart);
    QFETCH(int, questions);
    QFETCH(bool, rebuilt);

    const auto made = race(configuration);
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    const bool quad = configuration == QStringLiteral("DT_SQ");
    QVERIFY(race.startTracks(quad ? QVector<int>{11, 12, 13, 14} : QVector<int>{11, 12}));
    m_box.answer = [answer](const QString &) { return answer; };
    // The entry never rebuilds the view itself: with the worker paused it
    // only asks the worker to.
    QVERIFY(race.pause());

    QCOMPARE(entry(race, track, text), taken);
    QCOMPARE(bibs(race, 2), after);
    QCOMPARE(m_box.questions.size(), questions);
    QVariant first;
    QVariant second;
    // Looked up while the worker is still paused; once resumed it could take the message from the
    // queue before the test sees it.
    QCOMPARE(Utils::findMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, first, second, false), rebuilt);
    if (quad && !taken)
        QVERIFY(race.recorder().messages().contains(QStringLiteral("Number already exists")));
    // The stored starts are read only after the worker has run again and settled, so that work the
    // entry left to it is included.
    race.resume();
    QVERIFY(race.settle());
    QCOMPARE(startBib(race, RED), redStart);
    QCOMPARE(startBib(race, BLUE), blueStart);
    QCOMPARE(race.worker().trackStatus[0].load(), int(DTEnum::RUNNING_STATE));
    QCOMPARE(race.worker().trackStatus[1].load(), int(DTEnum::RUNNING_STATE));
    // The worker's text for track 2 must agree with its number: "12,11" gives "11".
    QCOMPARE(race.worker().getBibNumber2(), after.section(QLatin1Char(','), 1, 1));
}

// The explicit instantiation makes the compiler emit the registration for this class, which
// nothing else here refers to.
template struct DravoTest::Registration<TestDualTimerBibEntry>;
#include "tst_dualtimerbibentry.moc"
