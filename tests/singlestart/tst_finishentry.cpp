// The operator at the finish line without a pending finish: the arrows of
// the bib entry at their bounds, a bib without finish, the "exists" box of a
// bib with one, and the substitution box that moves a finish to another bib.

#include "crossthreadspy.h"
#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;
using SingleStartTest::stopIdle;

namespace {

constexpr int BIB_ENTRY = 1;
constexpr qint64 FINISH_TICKS = 2000000;
constexpr qint64 STOP_BIT = 4;
constexpr qint64 DNF = STOP_BIT | 256;
constexpr qint64 ANNULLED = 32;
constexpr qint64 VALID_FINISH_MASK = 0x408030;

EventPtr fromFile(const EventPtr &event)
{
    return event ? Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
}

EventPtr storeFinish(StartLine &line, int bib, qint64 ticks, qint64 flags = STOP_BIT)
{
    return line.events().storeBasic(QVariant(), bib, 1, Vek3Enum::QSTOP, 3, boost::optional<qint64>(ticks), flags);
}

// The operator clicks the stop-number field: step 1 opens.
// As the field's focus opens it. The lines settle first: a status a line
// asked for at its start-up would otherwise land on the open entry.
bool openEntry(StartLine &line, StopThread &stop)
{
    if (!line.settled())
        return false;
    stop.setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    Utils::postMessage(2, BIB_ENTRY);
    return true;
}

} // namespace

class TestFinishEntry : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void typedBib_data();
    void typedBib();
    void substitution_data();
    void substitution();
    void closingEndsAnOpenBox();
};

void TestFinishEntry::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishEntry::typedBib_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");     // the exists box's key; 0: no box
    QTest::addColumn<QString>("stepped"); // the bib the arrow proposes; empty: no arrow
    QTest::addColumn<int>("stopNumber");
    QTest::addColumn<QString>("board"); // a board command sent; empty: none looked for
    QTest::addColumn<bool>("annulled");

    // Bib 2 has a finish; the stop bib is 3 before the entry.
    QTest::newRow("Up lowers") << "5" << int(Qt::Key_Up) << 0 << "4" << 3 << "" << false;
    QTest::newRow("Up at 1 rises") << "1" << int(Qt::Key_Up) << 0 << "2" << 3 << "" << false;
    QTest::newRow("Up at 0 rises") << "0" << int(Qt::Key_Up) << 0 << "1" << 3 << "" << false;
    QTest::newRow("Down rises") << "7" << int(Qt::Key_Down) << 0 << "8" << 3 << "" << false;
    QTest::newRow("Down at 59999 stays") << "59999" << int(Qt::Key_Down) << 0 << "59999" << 3 << "" << false;
    QTest::newRow("Enter, no finish, no start") << "4" << int(Qt::Key_Return) << 0 << "" << 4 << "37:4" << false;
    QTest::newRow("exists: F2 annuls, the typed bib stays")
        << "2" << int(Qt::Key_Return) << int(Qt::Key_F2) << "" << 2 << "" << true;
    QTest::newRow("exists: F3 restores the stop bib")
        << "2" << int(Qt::Key_Return) << int(Qt::Key_F3) << "" << 3 << "" << false;
}

void TestFinishEntry::typedBib()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QString, stepped);
    QFETCH(int, stopNumber);
    QFETCH(QString, board);
    QFETCH(bool, annulled);

    RaceTest::AnsweringBox box;
    box.answer = [answer](const QString &) { return answer; };
    LineOptions options;
    options.messageBox = &box;
    StartLine line(options);
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    QVERIFY(stopIdle(stop));
    const EventPtr finish = storeFinish(line, 2, FINISH_TICKS);
    stop.stopNumber = 3;
    stop.stopRun = 1;
    line.clearRecords();
    DravoTest::CrossThreadSpy shown(&stop, &StopThread::stopNumberChanged);

    QVERIFY(openEntry(line, stop));
    QVERIFY(line.type("txtStopNumber", typed, key));
    if (!stepped.isEmpty()) {
        DRAVO_TRY_VERIFY(!shown.isEmpty() && shown.last().at(0).toString() == stepped);
        // The entry opens again on the stepped bib; Escape leaves it.
        QVERIFY(line.type("txtStopNumber", stepped, Qt::Key_Escape));
    }
    // Once done, the line waits idle: the focus the entry had is its own and
    // opens no other entry.
    if (answer != 0) {
        DRAVO_TRY_COMPARE(box.questions.size(), 1);
        QVERIFY2(box.questions.first().endsWith(QLatin1String(" exists!")), qPrintable(box.questions.first()));
    }
    if (!board.isEmpty())
        DRAVO_TRY_VERIFY2(line.boardCommands().contains(board), qPrintable(line.boardCommands().join(QLatin1Char(' '))));
    DRAVO_TRY_COMPARE(int(stop.stopNumber), stopNumber);
    DRAVO_TRY_COMPARE(bool(fromFile(finish)->getFlag() & ANNULLED), annulled);
    QVERIFY(stopIdle(stop));
    QCOMPARE(box.questions.size(), answer != 0 ? 1 : 0);
}

void TestFinishEntry::substitution_data()
{
    QTest::addColumn<QStringList>("answers"); // typed text, or "key:N"; "next" waits for a new box
    QTest::addColumn<bool>("dnfOnTarget");    // bib 5 declared did-not-finish before
    QTest::addColumn<int>("holder");          // the bib that holds the finish afterwards

    const QString enter = QStringLiteral("key:%1").arg(int(Qt::Key_Return));
    QTest::newRow("a free bib") << QStringList{"5", enter} << false << 5;
    QTest::newRow("Escape") << QStringList{"5", QStringLiteral("key:%1").arg(int(Qt::Key_Escape))} << false << 2;
    QTest::newRow("F3 cancels") << QStringList{QStringLiteral("key:%1").arg(int(Qt::Key_F3))} << false << 2;
    QTest::newRow("answered 0, asked again, then a valid bib")
        << QStringList{"0", enter, "next", "5", enter} << false << 5;
    QTest::newRow("onto a did-not-finish") << QStringList{"5", enter} << true << 5;
}

void TestFinishEntry::substitution()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, dnfOnTarget);
    QFETCH(int, holder);

    StartLine line;
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    QVERIFY(stopIdle(stop));
    AppTest::BoxDriver driver(line.open().fixture());
    const EventPtr finish = storeFinish(line, 2, FINISH_TICKS);
    const EventPtr dnf = dnfOnTarget ? storeFinish(line, 5, FINISH_TICKS - 100, DNF) : EventPtr();
    stop.stopNumber = 1;
    stop.stopRun = 1;

    QVERIFY(openEntry(line, stop));
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_F2));
    // Guarded from the start: the worker may delete an answered box while a
    // key click still processes events.
    QPointer<QQuickItem> shownBox = driver.waitForOpenBox();
    QVERIFY(shownBox);
    for (const QString &answer : answers) {
        if (answer == QLatin1String("next")) {
            // The box goes and a new one asks again.
            DRAVO_TRY_VERIFY(!shownBox);
            shownBox = driver.waitForOpenBox();
            QVERIFY(shownBox);
            continue;
        }
        QVERIFY(shownBox);
        shownBox->forceActiveFocus();
        if (answer.startsWith(QLatin1String("key:")))
            driver.press(answer.mid(4).toInt());
        else
            driver.type(answer);
    }
    DRAVO_TRY_VERIFY(!driver.openBox());
    if (holder != 2)
        DRAVO_TRY_VERIFY(line.events().findPrevious(QVariant(), holder, 1, Vek3Enum::QSTOP, EventPtr(), 0, VALID_FINISH_MASK));
    QVERIFY(stopIdle(stop));
    const EventPtr held = line.events().findPrevious(QVariant(), holder, 1, Vek3Enum::QSTOP, EventPtr(), 0,
                                                     VALID_FINISH_MASK);
    QVERIFY(held);
    QCOMPARE(held->getTicks(), boost::optional<qint64>(FINISH_TICKS));
    if (holder != 2)
        QVERIFY(!line.events().findPrevious(QVariant(), 2, 1, Vek3Enum::QSTOP, EventPtr(), 0, VALID_FINISH_MASK));
    if (dnf)
        QVERIFY(fromFile(dnf)->getFlag() & ANNULLED);
}

// Closing the program while the finish line waits on its box: the box goes
// and the worker stops at once (it used to wait on, never stopping).
void TestFinishEntry::closingEndsAnOpenBox()
{
    StartLine line;
    QVERIFY(line.idle());
    StopThread &stop = *line.program().stopThread;
    QVERIFY(stopIdle(stop));
    AppTest::BoxDriver driver(line.open().fixture());
    storeFinish(line, 2, FINISH_TICKS);
    stop.stopNumber = 1;
    stop.stopRun = 1;

    QVERIFY(openEntry(line, stop));
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_F2));
    const QPointer<QQuickItem> shownBox = driver.waitForOpenBox();
    QVERIFY(shownBox);
    const QPointer<QThread> worker = stop.thread();
    line.program().closeThreads();
    QVERIFY(!line.program().stopThread);
    QVERIFY(!worker || worker->isFinished());
    DRAVO_TRY_VERIFY(!shownBox);
}

template struct DravoTest::Registration<TestFinishEntry>;

#include "tst_finishentry.moc"
