// The operator at the start line over a real race file and the workers'
// threads: the number entry without a start impulse, the number edit of a
// stored start with the impulse served again, the substitution box, the
// did-not-start declarations, clearing a start's flags, forerunner mode and
// the category box, and what the serial, printer and board recorders get.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "logcapture.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "boards/runningdisplayboard.h"
#include "entities/startinglist.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr int NUMBER_ENTRY = 1;
constexpr qint64 DNS = 129;
constexpr qint64 ANNULLED = 32;
// The events model marks what this station stored.
constexpr qint64 OWNER = 131072;

qint64 flagsOf(const EventPtr &event)
{
    return event ? event->getFlag() & ~OWNER : -1;
}

// A start of bib stored before the test acts.
EventPtr storeStart(StartLine &line, int bib, int run, qint64 ticks, qint64 flags = 1)
{
    return line.events().storeBasic(QVariant(), bib, run, 0, 0, boost::optional<qint64>(ticks), flags);
}

// The operator opens the number entry of the start line, as a digit typed
// on the page does: the line takes the edit.
void openEntry(StartLine &line)
{
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    Utils::postMessage(0, NUMBER_ENTRY);
}

EventPtr fromFile(const EventPtr &event)
{
    return event ? Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
}

QString fieldText(StartLine &line, const char *field)
{
    return line.open().page()->findChild<QObject *>(QLatin1String(field))->property("text").toString();
}

} // namespace

class TestStartEntry : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void numberEntryKeys_data();
    void numberEntryKeys();
    void didNotStartFromTheKeyboard_data();
    void didNotStartFromTheKeyboard();
    void substitution_data();
    void substitution();
    void numberEditRenumbersTheStart();
    void reusedImpulseIsTheOneTakenAgain();
    void clearingFlagsIsWrittenAndRefusedOnADeclaration();
    void declareDnsOfTheExpectedNumber();
    void skipInTheNumberEditTellsBoardAndOutputs();
    void forerunnerRestoresBothLinesAndCategoryToggles();
};

void TestStartEntry::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.singlestart.debug=true"));
}

void TestStartEntry::numberEntryKeys_data()
{
    QTest::addColumn<int>("currentRun");
    QTest::addColumn<bool>("startedBefore");
    QTest::addColumn<bool>("finishedBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedNumber");
    QTest::addColumn<int>("expectedRun");
    QTest::addColumn<QString>("message");

    QTest::newRow("Enter: the next number") << 1 << false << false << "3" << int(Qt::Key_Return) << 3 << 1 << "";
    QTest::newRow("Enter: already running")
        << 1 << false << true << "3" << int(Qt::Key_Return) << 1 << 1 << "This athlete is already running";
    QTest::newRow("Escape: nothing changes") << 1 << false << false << "3" << int(Qt::Key_Escape) << 1 << 1 << "";
    QTest::newRow("0: no number") << 1 << false << false << "0" << int(Qt::Key_Return) << 0 << 1 << "";
    QTest::newRow("Up: the number before") << 1 << false << false << "3" << int(Qt::Key_Up) << 2 << 1 << "";
    QTest::newRow("Down: the number after") << 1 << false << false << "3" << int(Qt::Key_Down) << 4 << 1 << "";
    QTest::newRow("F1: no start to annul")
        << 1 << false << false << "3" << int(Qt::Key_F1) << 1 << 1 << "Number 3 not assigned  !";
    QTest::newRow("free runs: to the next run") << 0 << true << false << "3" << int(Qt::Key_Return) << 3 << 2 << "";
}

void TestStartEntry::numberEntryKeys()
{
    QFETCH(int, currentRun);
    QFETCH(bool, startedBefore);
    QFETCH(bool, finishedBefore);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, expectedNumber);
    QFETCH(int, expectedRun);
    QFETCH(QString, message);
    LineOptions options;
    options.currentRun = currentRun;
    StartLine line(options);
    QVERIFY(line.idle());
    if (startedBefore)
        storeStart(line, 3, 1, 500);
    if (finishedBefore)
        line.events().storeBasic(QVariant(), 3, 1, Vek3Enum::QSTOP, 0, boost::optional<qint64>(900), 4);

    openEntry(line);
    QVERIFY(line.type("txtStartNumber", typed, key));
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The field shows the neighbour, and the entry goes on with it.
        DRAVO_TRY_COMPARE(fieldText(line, "txtStartNumber"), QString::number(expectedNumber));
        QCOMPARE(line.start().step(), 1);
        QVERIFY(line.type("txtStartNumber", QString::number(expectedNumber), Qt::Key_Return));
    }
    QVERIFY(line.idle());
    QCOMPARE(int(line.start().startNumber), expectedNumber);
    QCOMPARE(int(line.start().startRun), expectedRun);
    QCOMPARE(line.messages().join(QLatin1Char('|')), message);
    // An entry without a start impulse stores nothing.
    QCOMPARE(line.storedStarts(), int(startedBefore) + int(finishedBefore));
}

void TestStartEntry::didNotStartFromTheKeyboard_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("startedBefore");
    QTest::addColumn<bool>("annulAnswer");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QString>("message");

    QTest::newRow("run 1 of a Riduzorev race") << 1 << false << false << true << "";
    QTest::newRow("run 2, others follow him: refused")
        << 2 << false << false << false << "The first of a group should start in any case";
    QTest::newRow("started: the start annulled first") << 1 << true << true << true << "";
    QTest::newRow("started: the start kept") << 1 << true << false << false << "";
}

void TestStartEntry::didNotStartFromTheKeyboard()
{
    QFETCH(int, run);
    QFETCH(bool, startedBefore);
    QFETCH(bool, annulAnswer);
    QFETCH(bool, declared);
    QFETCH(QString, message);
    RaceTest::AnsweringBox box;
    box.answer = [annulAnswer](const QString &) { return int(annulAnswer ? Qt::Key_F2 : Qt::Key_F3); };
    LineOptions options;
    options.currentRun = run;
    options.messageBox = &box;
    options.prepare = [run](RunningRace &race) {
        // Bib 4 starts in the group of bib 3 in every run.
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(40));
        item->setRun(boost::optional<qint64>(run));
        item->setReference(boost::optional<qint64>(3));
        race.startingListModel->addElement(item);
    };
    StartLine line(options);
    line.program().setIsRiduzorev(true);
    QVERIFY(line.idle());
    const EventPtr before = startedBefore ? storeStart(line, 3, run, 500) : EventPtr();

    openEntry(line);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("3"), Qt::Key_F3));
    QVERIFY(line.idle());
    QCOMPARE(box.questions.size(), int(startedBefore));
    const EventPtr dns = line.startOf(3, run, ANNULLED);
    QCOMPARE(flagsOf(dns) == DNS, declared);
    QCOMPARE(line.messages().join(QLatin1Char('|')), message);
    if (declared) {
        QCOMPARE(line.reasonsOf(dns), QStringLiteral("P"));
        QCOMPARE(line.formsOf(dns), QStringLiteral("2"));
    }
    if (before)
        QCOMPARE(bool(fromFile(before)->getFlag() & ANNULLED), annulAnswer);
}

void TestStartEntry::substitution_data()
{
    QTest::addColumn<QStringList>("answers"); // typed text, or "key:N"
    QTest::addColumn<int>("holder");          // the bib that holds the start afterwards
    QTest::addColumn<bool>("stopTold");

    QTest::newRow("the same bib") << QStringList{QStringLiteral("key:16777220")} << 1 << false;
    QTest::newRow("a free bib") << QStringList{QStringLiteral("7"), QStringLiteral("key:16777220")} << 7 << true;
    QTest::newRow("Escape") << QStringList{QStringLiteral("7"), QStringLiteral("key:16777216")} << 1 << false;
}

void TestStartEntry::substitution()
{
    QFETCH(QStringList, answers);
    QFETCH(int, holder);
    QFETCH(bool, stopTold);
    StartLine line;
    QVERIFY(line.idle());
    AppTest::BoxDriver driver(line.open().fixture());
    const EventPtr start = storeStart(line, 1, 1, 500);
    line.program().stopThread->stopNumber = 1;
    line.program().stopThread->stopRun = 1;
    DravoTest::LogCapture log;

    openEntry(line);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_F2));
    for (const QString &answer : answers) {
        QQuickItem *box = driver.waitForOpenBox();
        QVERIFY(box);
        QCOMPARE(box->property("strHeader").toString().isEmpty() ? QStringLiteral("Substitute N.1 with N.")
                                                                 : box->property("strHeader").toString(),
                 QStringLiteral("Substitute N.1 with N."));
        box->forceActiveFocus();
        if (answer.startsWith(QLatin1String("key:")))
            driver.press(answer.mid(4).toInt());
        else
            driver.type(answer);
    }
    if (holder == 1 && answers.last() != QLatin1String("key:16777220")) {
        // Cancelled: the number entry starts again.
        QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_Escape));
    }
    QVERIFY(line.idle());
    QCOMPARE(int(fromFile(start)->getBibNumber()), holder);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 0")) == 1, stopTold);
}

void TestStartEntry::numberEditRenumbersTheStart()
{
    StartLine line;
    QVERIFY(line.idle());
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    line.impulse(1000);
    QVERIFY(line.waitForEntry("txtStartNumber"));
    const EventPtr stored = line.storedAt(1000);
    QCOMPARE(int(stored->getBibNumber()), 1);
    // The finish line expects bib 1 on course.
    DRAVO_TRY_COMPARE(int(line.program().stopThread->stopNumber), 1);
    // Another number: the start goes out as it was (a, form 1), then as now.
    QVERIFY(line.type("txtStartNumber", QStringLiteral("3"), Qt::Key_Return));
    QVERIFY(line.idle());
    QCOMPARE(int(fromFile(stored)->getBibNumber()), 3);
    QCOMPARE(line.reasonsOf(stored), QStringLiteral("0,a,0"));
    QCOMPARE(line.formsOf(stored), QStringLiteral("0,1,0"));
    // The finish line is told of bib 3, and the start line goes on after it.
    DRAVO_TRY_COMPARE(int(line.program().stopThread->stopNumber), 3);
    QCOMPARE(int(line.start().startNumber), 4);
}

void TestStartEntry::reusedImpulseIsTheOneTakenAgain()
{
    StartLine line;
    QVERIFY(line.idle());
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    line.impulse(1000);
    QVERIFY(line.waitForEntry("txtStartNumber"));
    // A later impulse waits behind the one being edited.
    line.impulse(2000);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_F3));
    // The same impulse comes back for the next athlete, before the later one.
    DRAVO_TRY_COMPARE(line.start().step(), 3);
    QVERIFY(line.start().isImpulseReused);
    QCOMPARE(line.storedStarts(), 2);
    const EventPtr extra = line.storedAt(1000);
    QCOMPARE(int(extra->getBibNumber()), 0);
    QVERIFY(!line.storedAt(2000));
    // 0 ends the chain: the extra start is annulled.
    QVERIFY(line.type("txtStartNumber", QStringLiteral("0"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(fromFile(extra)->getFlag() & ANNULLED);
    QVERIFY(line.startOf(1, 1));
    // Then the later impulse is taken for the next number.
    QVERIFY(line.waitForEntry("txtStartNumber"));
    DRAVO_TRY_VERIFY(line.storedAt(2000));
    QCOMPARE(int(line.storedAt(2000)->getBibNumber()), 2);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("2"), Qt::Key_Return));
    QVERIFY(line.idle());
}

void TestStartEntry::clearingFlagsIsWrittenAndRefusedOnADeclaration()
{
    StartLine line;
    QVERIFY(line.idle());
    const EventPtr start = storeStart(line, 1, 1, 500, 1 | 64);
    openEntry(line);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_F4, Qt::AltModifier));
    QVERIFY(line.idle());
    // Written to the race file, and output again.
    QCOMPARE(flagsOf(fromFile(start)), qint64(0));
    QCOMPARE(line.reasonsOf(start), QStringLiteral("0"));
    QCOMPARE(line.formsOf(start), QStringLiteral("0"));

    // A did-not-start keeps its flags: its time is the declaration's.
    openEntry(line);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("3"), Qt::Key_F3));
    QVERIFY(line.idle());
    const EventPtr dns = line.startOf(3, 1, ANNULLED);
    QVERIFY(dns);
    openEntry(line);
    QVERIFY(line.type("txtStartNumber", QStringLiteral("3"), Qt::Key_F4, Qt::AltModifier));
    QVERIFY(line.idle());
    QCOMPARE(flagsOf(fromFile(dns)), DNS);
    QCOMPARE(line.messages(), QStringList{QStringLiteral("Can't edit DNS event")});
}

void TestStartEntry::declareDnsOfTheExpectedNumber()
{
    StartLine line;
    QVERIFY(line.idle());
    // Not while the start line's edit is active.
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    line.start().declareDNS();
    QVERIFY(!line.startOf(1, 1, ANNULLED));
    // A forerunner's start is no start.
    line.start().setEditStatus(SIEnum::START_EDIT_DISABLED);
    storeStart(line, 1, 1, 400, 1 | 524288);
    QMetaObject::invokeMethod(&line.start(), "declareDNS", Qt::QueuedConnection);
    DRAVO_TRY_VERIFY(line.startOf(1, 1, ANNULLED | 524288));
    const EventPtr dns = line.startOf(1, 1, ANNULLED | 524288);
    QCOMPARE(flagsOf(dns), DNS);
    // Sent and printed once stored: the file may show it first.
    DRAVO_TRY_COMPARE(line.reasonsOf(dns), QStringLiteral("P"));
    DRAVO_TRY_COMPARE(line.formsOf(dns), QStringLiteral("2"));
    // The line moves on to the next number.
    DRAVO_TRY_COMPARE(int(line.start().startNumber), 2);
    QVERIFY(line.idle());
    // A number with a valid start is not declared.
    const int events = line.storedStarts();
    storeStart(line, 2, 1, 600);
    line.start().startNumber = 2;
    line.start().declareDNS();
    QCOMPARE(line.storedStarts(), events + 1);
}

void TestStartEntry::skipInTheNumberEditTellsBoardAndOutputs()
{
    StartLine line;
    QVERIFY(line.idle());
    RunningDisplayboard *board = line.open().race().displayboard.load();
    board->shown.update([](RunningDisplayboard::Shown &shown) {
        shown.bib = 1;
        shown.run = 1;
    });
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    line.impulse(1000);
    QVERIFY(line.waitForEntry("txtStartNumber"));
    const EventPtr stored = line.storedAt(1000);
    line.clearRecords();
    QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_F2));
    QVERIFY(line.idle());
    QVERIFY(line.reasonsOf(stored).startsWith(QStringLiteral("a")));
    QVERIFY(line.formsOf(stored).startsWith(QStringLiteral("1")));
    QVERIFY(!line.startOf(1, 1));
    const QStringList commands = line.boardCommands();
    QVERIFY2(commands.contains(QStringLiteral("64:1")) && commands.contains(QStringLiteral("37:1")),
             qPrintable(commands.join(QLatin1Char(' '))));
    QCOMPARE(int(line.start().startNumber), 1);
}

void TestStartEntry::forerunnerRestoresBothLinesAndCategoryToggles()
{
    StartLine line;
    QVERIFY(line.idle());
    AppTest::BoxDriver driver(line.open().fixture());
    line.start().startNumber = 3;
    DravoTest::LogCapture log;
    line.open().race().setIsForerunnerEnabled(true);
    DRAVO_TRY_COMPARE(int(line.start().startNumber), 1);
    DRAVO_TRY_COMPARE(fieldText(line, "txtCategory"), QStringLiteral("Forerunner"));
    line.open().race().setIsForerunnerEnabled(false);
    DRAVO_TRY_COMPARE(int(line.start().startNumber), 3);
    // The stop line was told both times.
    DRAVO_TRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 0")), 2);
    QVERIFY(line.idle());

    // F1 in the category box toggles forerunner mode, stored at once.
    for (bool forerunner : {true, false}) {
        driver.answerWhenOpen([&](QQuickItem *) { driver.press(Qt::Key_F1); });
        line.start().onCategoryKey();
        QCOMPARE(int(line.start().category), forerunner ? -1 : 0);
        QCOMPARE(line.open().race().isForerunnerEnabled(), forerunner);
        QCOMPARE(line.open().race().loadIntValue(line.open().race().getIdRace(), QStringLiteral("Category"), 99),
                 forerunner ? -1 : 0);
    }
}

template struct DravoTest::Registration<TestStartEntry>;

#include "tst_startentry.moc"
