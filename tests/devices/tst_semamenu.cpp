// The start light's key menu of the automatic modes in the real window: it
// opens only while an activation waits, steps the everyday sequence types,
// edits the repetition and start times through the input box, switches the
// light and is left with F5, Menu or Escape; the light key of any box
// activates the light; and the menu ends, box and all, when
// the application or the race starts closing under a worker that waits on it.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "openrace.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/msgbox.h"
#include "devices/sema.h"
#include "entities/semaenum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;
using AppTest::BoxDriver;

namespace {

constexpr qint64 MINUTE = 3000000;
constexpr qint64 HOUR = 180000000;

QString line(QQuickItem *box, int key)
{
    return box ? box->property(QByteArray("textF") + QByteArray::number(key)).toString() : QString();
}

} // namespace

class TestSemaMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensOnlyWhileAnActivationWaitsInAnAutomaticMode();
    void f3StepsTheEverydayTypesAndF5Leaves();
    void f1WithATimeThatDoesNotParseRemovesTheRepetitionTime();
    void f2SetsTodaysStartTimeAndRestartsALitSequence();
    void autoStartShowsTheSwitchAndQuitOnly();
    void theLightKeyOfAnyBoxActivatesTheLight();
    void closingEndsTheMenuOfAWorker_data();
    void closingEndsTheMenuOfAWorker();

private:
    Sema &light() { return *m_open->race()->sema.load(); }
    // The menu, asked on a worker thread, with its box open.
    std::unique_ptr<Asker<bool>> openMenu(QPointer<QQuickItem> &box);
    // Answers the input box that follows the key with text and Return.
    void answerTime(int key, const QString &text);
    // The light in AUTO with a start time an hour ahead and a minute's
    // repetition, switched on.
    void lightUpAuto();

    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<BoxDriver> m_boxes;
};

void TestSemaMenu::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_open->race());
    m_boxes = std::make_unique<BoxDriver>(m_open->fixture());
}

void TestSemaMenu::init()
{
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
    light().setSequenceType(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    light().setStartTime(QVariant());
    light().setStartDate(QVariant());
    light().setRepetitionTime(QVariant());
    light().setSemaOff();
}

void TestSemaMenu::cleanup()
{
    light().clearActivationTime();
    QVERIFY2(m_boxes->qmlWarnings().isEmpty(), qPrintable(m_boxes->qmlWarningText()));
}

void TestSemaMenu::cleanupTestCase()
{
    m_boxes.reset();
    m_open.reset();
}

std::unique_ptr<Asker<bool>> TestSemaMenu::openMenu(QPointer<QQuickItem> &box)
{
    light().setActivationTime();
    auto asker = std::make_unique<Asker<bool>>([this] {
        light().modifyAutoSequence();
        return true;
    });
    box = m_boxes->waitForOpenBox();
    return asker;
}

void TestSemaMenu::answerTime(int key, const QString &text)
{
    m_boxes->press(key);
    QPointer<QQuickItem> input;
    DRAVO_TRY_VERIFY((input = m_boxes->openBox()) && BoxDriver::part(input, "textField"));
    BoxDriver::part(input, "textField")->setProperty("text", text);
    m_boxes->press(Qt::Key_Return);
}

void TestSemaMenu::lightUpAuto()
{
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    light().isRestartWithNextMinute = false;
    qint64 now = DateTime::getDateTime();
    light().setStartTime(qlonglong((now + HOUR) % (24 * HOUR) / MINUTE * MINUTE));
    light().setStartDate(qlonglong(DateTime::getDate()));
    light().setRepetitionTime(qlonglong(MINUTE));
    light().setIsOff(false);
    QVERIFY(!light().isOff());
}

void TestSemaMenu::opensOnlyWhileAnActivationWaitsInAnAutomaticMode()
{
    // Called on the GUI thread: a menu that opened would block the test.
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    light().clearActivationTime();
    light().modifyAutoSequence();
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
    light().setActivationTime();
    light().modifyAutoSequence();
    QVERIFY(!m_boxes->openBox());
}

void TestSemaMenu::f3StepsTheEverydayTypesAndF5Leaves()
{
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    QPointer<QQuickItem> box;
    auto menu = openMenu(box);
    QVERIFY(box);
    QCOMPARE(line(box, 1), QStringLiteral("Rep:--:--:--"));
    QCOMPARE(line(box, 2), QStringLiteral("Time:--:--:--"));
    QCOMPARE(line(box, 4), QStringLiteral("OFF"));
    QCOMPARE(line(box, 5), QStringLiteral("Quit"));

    QStringList seen{line(box, 3)};
    for (int n = 0; n < 6; ++n) {
        const QString before = line(box, 3);
        m_boxes->press(Qt::Key_F3);
        DRAVO_TRY_VERIFY(line(box, 3) != before);
        seen << line(box, 3);
    }
    QCOMPARE(seen, (QStringList{"Seq:Alpine ski", "Seq:Nordic ski", "Seq:Rally", "Seq:Shakedown", "Seq:Personal 1",
                                "Seq:Personal 2", "Seq:Alpine ski"}));

    m_boxes->press(Qt::Key_F5);
    QVERIFY(menu->waitDone());
    DRAVO_TRY_VERIFY(!box);
    QVERIFY(!light().hasActivationTime());
}

void TestSemaMenu::f1WithATimeThatDoesNotParseRemovesTheRepetitionTime()
{
    lightUpAuto();
    QPointer<QQuickItem> box;
    auto menu = openMenu(box);
    QCOMPARE(line(box, 1), QStringLiteral("Rep:00:01:00"));
    QSignalSpy infos(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);

    answerTime(Qt::Key_F1, QStringLiteral("99:99:99"));
    // A new box takes the old one's place once the input is done.
    DRAVO_TRY_VERIFY((box = m_boxes->openBox()) && line(box, 5) == QStringLiteral("Quit"));
    DRAVO_TRY_COMPARE(line(box, 1), QStringLiteral("Rep:--:--:--"));
    QVERIFY(!light().getRepetitionTime().isValid());
    QVERIFY(light().isOff());
    DRAVO_TRY_VERIFY(std::any_of(infos.cbegin(), infos.cend(), [](const QList<QVariant> &info) {
        return info.at(0).toString() == QStringLiteral("Please insert start time and repetition time");
    }));

    m_boxes->press(Qt::Key_Menu);
    QVERIFY(menu->waitDone());
}

void TestSemaMenu::f2SetsTodaysStartTimeAndRestartsALitSequence()
{
    lightUpAuto();
    QPointer<QQuickItem> box;
    auto menu = openMenu(box);
    // Half a day on, so that the grid lies ahead whatever the hour; a minute
    // later when that is midnight, which the time entry takes as no time.
    qint64 start = (DateTime::getDateTime() + 12 * HOUR) % (24 * HOUR) / MINUTE * MINUTE;
    if (start == 0)
        start = MINUTE;
    answerTime(Qt::Key_F2, DateTime::displayCronoTime(start, 0x4025, false));
    DRAVO_TRY_VERIFY((box = m_boxes->openBox()) && line(box, 5) == QStringLiteral("Quit"));
    DRAVO_TRY_COMPARE(light().getStartTime().toLongLong(), start);
    QCOMPARE(light().getStartDate().toLongLong(), DateTime::getDate());
    DRAVO_TRY_VERIFY(!light().isOff());
    QVERIFY(light().sequenceBase());
    QCOMPARE(*light().sequenceBase() % (24 * HOUR) % MINUTE, 0);

    // Escape, reported as Menu, leaves too.
    m_boxes->press(Qt::Key_Escape);
    QVERIFY(menu->waitDone());
    QVERIFY(!light().hasActivationTime());
}

void TestSemaMenu::autoStartShowsTheSwitchAndQuitOnly()
{
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTOSTART);
    QPointer<QQuickItem> box;
    auto menu = openMenu(box);
    QVERIFY(box);
    QCOMPARE((QStringList{line(box, 1), line(box, 2), line(box, 3), line(box, 4), line(box, 5)}),
             (QStringList{"", "", "", "OFF", "Quit"}));
    // The keys of the automatic mode's other lines change nothing here.
    m_boxes->press(Qt::Key_F3);
    m_boxes->press(Qt::Key_F4);
    DRAVO_TRY_COMPARE(line(box, 4), QStringLiteral("ON"));
    QVERIFY(!light().isOff());
    QCOMPARE(light().getSequenceType(0), SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    m_boxes->press(Qt::Key_F4);
    DRAVO_TRY_COMPARE(line(box, 4), QStringLiteral("OFF"));
    QVERIFY(light().isOff());
    m_boxes->press(Qt::Key_F5);
    QVERIFY(menu->waitDone());
    DRAVO_TRY_VERIFY(!box);
}

// The box stays open and keeps its question; the light comes on.
void TestSemaMenu::theLightKeyOfAnyBoxActivatesTheLight()
{
    QVERIFY(light().isOff());
    Asker<int> question([this] { return int(m_open->app().messageBox().show(QStringLiteral("Question"), "One")); });
    QPointer<QQuickItem> box = m_boxes->waitForOpenBox();
    QVERIFY(box);
    m_boxes->press(Qt::Key_ScrollLock);
    DRAVO_TRY_VERIFY(!light().isOff());
    QVERIFY(box && box->isVisible());
    m_boxes->press(Qt::Key_F1);
    QVERIFY(question.waitDone());
    QCOMPARE(question.result(), int(Qt::Key_F1));
}

void TestSemaMenu::closingEndsTheMenuOfAWorker_data()
{
    // Empty: the worker's thread is told to quit, as its stop does.
    QTest::addColumn<QByteArray>("flag");
    QTest::newRow("worker stop") << QByteArray();
    QTest::newRow("race closing") << QByteArray("isRaceClosing");
    QTest::newRow("application closing") << QByteArray("isClosing");
}

// Once closing, or told to stop, the menu leaves as on F5 instead of waiting
// again, so the worker returns and the shutdown goes on.
void TestSemaMenu::closingEndsTheMenuOfAWorker()
{
    QFETCH(QByteArray, flag);
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    QPointer<QQuickItem> box;
    auto menu = openMenu(box);
    QVERIFY(box);

    DravoTest::Watchdog watchdog(std::chrono::seconds(20), "the start light's menu while closing");
    if (flag.isEmpty())
        menu->quitThread();
    else
        m_open->app().setProperty(flag, true);
    const bool done = menu->waitDone();
    if (!flag.isEmpty())
        m_open->app().setProperty(flag, false);
    QVERIFY(done);
    DRAVO_TRY_VERIFY(!box);
    QVERIFY(!light().hasActivationTime());
}

template struct DravoTest::Registration<TestSemaMenu>;

#include "tst_semamenu.moc"
