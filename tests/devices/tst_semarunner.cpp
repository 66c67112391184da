// The start light running on a stepped clock: lamps, tones and colours step
// by step, pixels, the end of a sequence, the off modes, the external light,
// where a sequence begins in each mode, the minimum repetition time and what
// the start clock is told.

#include "testmain.h"

#include "boxdriver.h"
#include "openrace.h"
#include "racefile.h"
#include "steppedlight.h"
#include "waitfor.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/utils.h"
#include "boards/devicedisplayboard.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "devices/tavixdevice.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "links/serial.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QElapsedTimer>
#include <QQmlExpression>
#include <QQuickItem>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DevicesTest;

namespace {

constexpr qint64 SECOND = 50000;

QString relative(qint64 time, qint64 base)
{
    const qint64 ms = (time - base) / 50;
    return QStringLiteral("B%1%2.%3")
        .arg(ms < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(qAbs(ms) / 1000)
        .arg(qAbs(ms) % 1000 / 100);
}

// Lamps, tones and colours as the light gives them, each at the clock's
// time, both relative to the sequence base.
class Transcript : public QObject
{
public:
    Transcript(Application &app, Sema &light, qint64 base)
        : m_light(light)
        , m_base(base)
    {
        connect(app.systemHw(), &SystemHw::outputTriggered, this,
                [this](qint64 time, int first, int second) {
                    lines << QStringLiteral("%1 lamp %2 %3,%4")
                                 .arg(relative(DateTime::getDateTime(), m_base),
                                      time == 0 ? QStringLiteral("now") : relative(time, m_base))
                                 .arg(first)
                                 .arg(second);
                },
                Qt::DirectConnection);
        connect(app.systemHw(), &SystemHw::soundRequested, this,
                [this](int hz, int ms) {
                    lines << QStringLiteral("%1 tone %2/%3").arg(relative(DateTime::getDateTime(), m_base)).arg(hz).arg(ms);
                },
                Qt::DirectConnection);
    }
    // After a tick: a colour that changed.
    void colour()
    {
        const int shown = m_light.getSemaTime().second;
        if (shown != m_colour)
            lines << QStringLiteral("%1 colour %2").arg(relative(DateTime::getDateTime(), m_base)).arg(shown);
        m_colour = shown;
    }

    QStringList lines;

private:
    Sema &m_light;
    qint64 m_base;
    int m_colour = 0;
};

QStringList sectionsOf(const QStringList &frames)
{
    QStringList sections;
    for (const QString &frame : frames)
        sections << QJsonDocument::fromJson(frame.mid(1, frame.size() - 2).toUtf8())
                        .object()
                        .value("Header")
                        .toObject()
                        .value("Section")
                        .toString();
    return sections;
}

QJsonObject dataOf(const QString &frame)
{
    return QJsonDocument::fromJson(frame.mid(1, frame.size() - 2).toUtf8())
        .object()
        .value("Data")
        .toArray()
        .at(0)
        .toObject();
}

QStringList texts(const QSignalSpy &infos)
{
    QStringList all;
    for (const QList<QVariant> &info : infos)
        all << info.at(0).toString();
    return all;
}

Entities::EntityPtr<Entities::StartingList> nextStartAt(const QTime &time)
{
    auto item = Entities::EntityPtr<Entities::StartingList>::create();
    item->setStartTime(boost::optional<QDateTime>(QDateTime(DAY, time)));
    return item;
}

} // namespace

class TestSemaRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR")); }
    void cleanupTestCase() { m_open.reset(); }

    // Alpine ski from a manual activation at 10:00:00.3: the first step at
    // 10:00:01, the start B at 10:00:11. Each lamp is armed 0.2 s ahead with
    // its step's instant; tone and colour follow at the instant.
    void alpineTranscript()
    {
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)));
        Sema &light = run.light;
        light.startAutoSequence();
        QVERIFY(light.sequenceStatus());
        QVERIFY(light.isOff());
        const qint64 base = at(QTime(10, 0, 11));
        Transcript transcript(app(), light, base);
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        QVERIFY(!light.isOff());
        transcript.lines.clear();
        run.runTo(base + 12 * SECOND, [&] { transcript.colour(); });

        const QStringList expected = {
            "B-10.2 lamp B-10.0 1,0", "B-10.0 tone 460/1000", "B-10.0 colour 2",
            "B-5.2 lamp B-5.0 0,1",   "B-5.0 tone 922/300",   "B-5.0 colour 4",
            "B-4.2 lamp B-4.0 0,1",   "B-4.0 tone 922/300",   "B-3.2 lamp B-3.0 0,1",
            "B-3.0 tone 922/300",     "B-2.2 lamp B-2.0 0,1", "B-2.0 tone 922/300",
            "B-1.2 lamp B-1.0 0,1",   "B-1.0 tone 922/300",   "B-0.2 lamp B+0.0 0,1",
            "B+0.0 tone 1840/1000",   "B+4.8 lamp B+5.0 1,0", "B+5.0 colour 2",
            // The OFF step ends the sequence at its instant; the light goes
            // off in its off mode.
            "B+10.0 lamp now 1,0",    "B+10.0 lamp now 1,0",  "B+10.0 colour 0"};
        QCOMPARE(transcript.lines, expected);
        QVERIFY(light.isOff());
        QVERIFY(light.sequenceStatus());
        QVERIFY(!light.sequenceBase());
    }

    // Rally: the pixel steps count 5 to 1, the green step clears them; a
    // pixel armed ahead is switched back 30 ms after its instant.
    void rallyPixels()
    {
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)));
        Sema &light = run.light;
        light.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_RALLY);
        light.startAutoSequence();
        const qint64 base = at(QTime(10, 0, 11));
        light.setActivationTime();
        QVector<int> pixels;
        QSignalSpy outputs(app().systemHw(), &SystemHw::outputTriggered);
        run.runTo(base + SECOND, [&] {
            if (pixels.isEmpty() || pixels.last() != light.numOfPixels())
                pixels << light.numOfPixels();
        });
        QCOMPARE(pixels, (QVector<int>{0, 5, 4, 3, 2, 1, 0}));
        bool pulse = false;
        for (const QList<QVariant> &output : outputs)
            pulse = pulse || output == QVariantList{base - 4 * SECOND + 1500, 0, 0};
        QVERIFY(pulse);
    }

    // Two steps at one time are applied in one tick, in step order; a
    // coloured last step ends the sequence when the step after it is looked
    // up, a second later.
    void equalTimesInOneTick()
    {
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)));
        Sema &light = run.light;
        const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
        light.setInterval(0, personal, SemaInterval{-1 * SECOND, SemaEnum::SEMA_SOUND_BOOP, SemaEnum::SEMA_COLOR_RED, false});
        light.setInterval(1, personal, SemaInterval{0, SemaEnum::SEMA_SOUND_BIP, SemaEnum::SEMA_COLOR_GREEN, true});
        light.setInterval(2, personal, SemaInterval{0, SemaEnum::SEMA_SOUND_LONG_BIP, SemaEnum::SEMA_COLOR_RED, false});
        light.setSequenceType(0, personal);
        light.startAutoSequence();
        light.setActivationTime();
        const qint64 base = at(QTime(10, 0, 2));
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        Transcript transcript(app(), light, base);
        run.runTo(base + 3 * SECOND, [&] { transcript.colour(); });
        // The lamp follows the first step of an instant; the colour the last.
        const QStringList expected = {"B-1.2 lamp B-1.0 1,0", "B-1.0 tone 460/300",   "B-1.0 colour 2",
                                      "B-0.2 lamp B+0.0 0,1", "B+0.0 tone 922/300",   "B+0.0 tone 1840/1000",
                                      "B+1.0 lamp now 1,0",   "B+1.0 colour 0"};
        QCOMPARE(transcript.lines, expected);
        QVERIFY(light.isOff());
    }

    // The end of a manual sequence tells the single-start worker; with the
    // light switched off it is told twice.
    void manualEndPostsToTheStartWorker()
    {
        // A single-start race beside the open one: no start worker takes the
        // messages.
        RunningRace race(nullptr, m_open->race()->race(), false);
        race.setProgramType(0);
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)), &race);
        Sema &light = run.light;
        light.isGenerateStart = true;
        light.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN);
        light.startAutoSequence();
        QVariant first;
        QVariant second;
        while (Utils::findMessage(0, 5, first, second, true)) {
        }
        light.setActivationTime();
        run.runTo(at(QTime(10, 0, 11)) + 12 * SECOND);
        int posted = 0;
        while (Utils::findMessage(0, 5, first, second, true))
            ++posted;
        QCOMPARE(posted, 2);
        QVERIFY(!Utils::findMessage(3, 5, first, second, false));
        QVERIFY(light.isOff());
    }

    void offModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("colours");
        QTest::addColumn<int>("lampCommands");
        // Colour each second for four seconds; lamp commands in all.
        QTest::newRow("blinking red: every second")
            << int(SemaEnum::SEMA_OFF_MODE_BLINKING_RED) << QVector<int>{2, 0, 2, 0} << 8;
        QTest::newRow("only red: once") << int(SemaEnum::SEMA_OFF_MODE_ONLY_RED) << QVector<int>{2, 2, 2, 2} << 3;
        QTest::newRow("on: once") << int(SemaEnum::SEMA_OFF_MODE_ON) << QVector<int>{0, 0, 0, 0} << 5;
        QTest::newRow("off: once") << int(SemaEnum::SEMA_OFF_MODE_OFF) << QVector<int>{0, 0, 0, 0} << 1;
    }

    void offModes()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, colours);
        QFETCH(int, lampCommands);
        SteppedLight run(app(), at(QTime(10, 0, 0)));
        Sema &light = run.light;
        light.startAutoSequence();
        light.setOffMode(SemaEnum::SemaOffMode(mode));
        QSignalSpy outputs(app().systemHw(), &SystemHw::outputTriggered);
        QVector<int> shown;
        for (int second = 0; second < 4; ++second) {
            run.runTo(at(QTime(10, 0, second, 500)));
            shown << light.getSemaTime().second;
        }
        QCOMPARE(shown, colours);
        QCOMPARE(outputs.count(), lampCommands);
    }

    void serialLights()
    {
        QSignalSpy written(app().serial(), &Serial::written);
        SteppedLight run(app(), at(QTime(10, 0, 0)));
        run.light.sendSerialLights(true, false, true, false);
        run.light.sendSerialLights(false, true, false, true);
        QCOMPARE(written.count(), 2);
        QCOMPARE(written.at(0), (QVariantList{2, QByteArray("#010003\r")}));
        QCOMPARE(written.at(1).at(1).toByteArray(), QByteArray("#01000C\r"));
    }

    // A grid from 10:00 every 30 s at 10:03:12: 10:03:00 has begun (its
    // first step was 10:02:50), so the light arms for 10:03:30.
    void autoArmsOnTheGrid()
    {
        SteppedLight run(app(), at(QTime(10, 3, 12)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(10, 0)));
        light.setStartDate(at(QTime(10, 0)));
        light.setRepetitionTime(30 * SECOND);
        QSignalSpy infos(&app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
        light.startAutoSequence();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 3, 30))));
        QCOMPARE(light.currentStep(), boost::optional<int>(0));
        QVERIFY(!light.isOff());
        QVERIFY(texts(infos).contains(QStringLiteral("Next start: 10:03:30")));
        // The run ends and the next one is armed on the grid.
        run.runTo(at(QTime(10, 3, 42)));
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 4, 0))));
        QVERIFY(!light.isOff());
    }

    // Switched off and on again with its lamp already armed, the light arms
    // the same start again after resetting its lamps: the lamp is armed again.
    void rearmedLampIsArmedAgain()
    {
        SteppedLight run(app(), at(QTime(10, 3, 12)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(10, 0)));
        light.setStartDate(at(QTime(10, 0)));
        light.setRepetitionTime(30 * SECOND);
        light.isRestartWithNextMinute = false;
        light.startAutoSequence();
        run.runTo(at(QTime(10, 3, 19, 900)));
        light.setIsOff(true);
        QSignalSpy outputs(app().systemHw(), &SystemHw::outputTriggered);
        light.setIsOff(false);
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 3, 30))));
        run.runTo(at(QTime(10, 3, 20)));
        QVERIFY(outputs.contains(QVariantList{at(QTime(10, 3, 20)), 1, 0}));
    }

    void autoWithoutTimesSwitchesOff()
    {
        SteppedLight run(app(), at(QTime(10, 0)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(10, 0)));
        QSignalSpy infos(&app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
        light.startAutoSequence();
        QVERIFY(!light.sequenceStatus());
        QVERIFY(light.isOff());
        QVERIFY(texts(infos).contains(QStringLiteral("Please insert start time and repetition time")));
    }

    // 15 s for Alpine ski (20 s at least): refused with the minimum and
    // removed; the light stays off. The notice closes itself after two
    // seconds; here the operator closes it with Escape once it shows.
    void repetitionBelowTheMinimum()
    {
        SteppedLight run(app(), at(QTime(10, 0)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(10, 0)));
        light.setStartDate(at(QTime(10, 0)));
        light.setRepetitionTime(15 * SECOND);
        QSignalSpy boxes(&app(), &Application::showMessageBox);
        AppTest::BoxDriver driver(m_open->fixture());
        AppTest::BoxDriver::Notice notice;
        driver.closeWhenOpen(notice);
        light.startAutoSequence();
        QCOMPARE(notice.closesAfterMs, 2000);
        QVERIFY(notice.text.startsWith(QStringLiteral("Repetition time is not valid")));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.at(0).at(0).toString().startsWith(
            QStringLiteral("Repetition time is not valid\nThe minimum time is ")));
        QVERIFY(boxes.at(0).at(0).toString().contains(QStringLiteral("20")));
        QVERIFY(!light.getRepetitionTime().isValid());
        QVERIFY(light.isOff());
        QVERIFY(!light.sequenceStatus());
    }

    void checkStartDate_data()
    {
        QTest::addColumn<QVariant>("value");
        // The button of the question, none when it must not be asked.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QVariant(QString()) << QString() << true;
        QTest::newRow("the stored date") << QVariant(at(QTime(0, 0)) - 4320000000LL) << QString() << true;
        QTest::newRow("today") << QVariant(at(QTime(0, 0))) << QString() << true;
        QTest::newRow("yesterday, confirmed") << QVariant(at(QTime(0, 0)) - 2 * 4320000000LL) << "buttonF2" << true;
        QTest::newRow("yesterday, refused") << QVariant(at(QTime(0, 0)) - 2 * 4320000000LL) << "buttonF3" << false;
    }

    void checkStartDate()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        SteppedLight run(app(), at(QTime(10, 0)));
        Sema &light = run.light;
        light.setStartDate(at(QTime(0, 0)) - 4320000000LL);
        AppTest::BoxDriver boxes(m_open->fixture());
        QString question;
        boxes.answerWhenOpen([&](QQuickItem *box) {
            question = box->property("headerText").toString();
            boxes.click(box, answer.isEmpty() ? "buttonF3" : qPrintable(answer));
        });
        QCOMPARE(light.checkStartDate(value), accepted);
        QCOMPARE(question.isEmpty(), answer.isEmpty());
        if (!answer.isEmpty())
            QVERIFY(question.startsWith(QStringLiteral("The date is earlier than the current date")));
    }

    void minimumRepetition_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("seconds");
        QTest::newRow("Alpine ski") << 0 << 20;
        QTest::newRow("Nordic ski") << 1 << 20;
        QTest::newRow("Rally") << 2 << 31;
        QTest::newRow("Shakedown") << 3 << 26;
        QTest::newRow("Up hill no Countdown") << 7 << 21;
        QTest::newRow("Up hill Countdown") << 8 << 21;
    }

    void minimumRepetition()
    {
        QFETCH(int, type);
        QFETCH(int, seconds);
        Sema light;
        light.setSequenceType(0, SemaEnum::SemaSequenceType(type));
        QCOMPARE(light.getMinRepetitionTime(), 0);
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        QSignalSpy changed(&light, &Sema::lastMinRepetitionTimeChanged);
        QCOMPARE(light.getMinRepetitionTime(), seconds * SECOND);
        QCOMPARE(light.getMinRepetitionTime(), seconds * SECOND);
        QCOMPARE(changed.count(), 1);
    }

    // Switched on at 10:00:55: 10 s before the next minute is past, so the
    // start moves to 10:02:00 and pages hear of it.
    void nextMinute()
    {
        SteppedLight run(app(), at(QTime(10, 0, 55)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(9, 0)));
        light.setStartDate(at(QTime(9, 0)));
        light.setRepetitionTime(2 * 60 * SECOND);
        QSignalSpy startTime(&light, &Sema::startTimeChanged);
        QSignalSpy startDate(&light, &Sema::startDateChanged);
        light.setIsOff(false);
        QCOMPARE(light.getStartTime().toLongLong(), at(QTime(10, 2)) % (24 * 3600 * SECOND));
        QCOMPARE(light.getStartDate().toLongLong(), at(QTime(0, 0)));
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 2))));
        QCOMPARE(startTime.count(), 1);
        QCOMPARE(startDate.count(), 1);
        QVERIFY(!light.isOff());
    }

    // The next competitor due at 10:05:00: a step whose instant is not
    // after now is skipped.
    void autostartFollowsTheNextCompetitor_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("step");
        QTest::newRow("10:04:54") << QTime(10, 4, 54) << 1;
        QTest::newRow("10:04:55") << QTime(10, 4, 55) << 2;
        QTest::newRow("10:04:00") << QTime(10, 4, 0) << 0;
    }

    void autostartFollowsTheNextCompetitor()
    {
        QFETCH(QTime, now);
        QFETCH(int, step);
        RunningRace &race = *m_open->race();
        race.setSharedItem(nextStartAt(QTime(10, 5)));
        SteppedLight run(app(), at(now), &race);
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTOSTART);
        light.startAutoSequence();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 5))));
        QCOMPARE(light.currentStep(), boost::optional<int>(step));
        QVERIFY(!light.isOff());
        if (step != 0)
            return;
        // Not begun: the light follows a new time.
        race.setSharedItem(nextStartAt(QTime(10, 6)));
        run.runTo(at(now) + SECOND);
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 6))));
        race.setSharedItem({});
    }

    void withoutNextCompetitorAutostartWaitsLikeManual()
    {
        RunningRace &race = *m_open->race();
        race.setSharedItem({});
        SteppedLight run(app(), at(QTime(10, 0)), &race);
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTOSTART);
        light.startAutoSequence();
        QVERIFY(light.isOff());
        QCOMPARE(light.currentStep(), boost::optional<int>(0));
        QVERIFY(!light.sequenceBase());
    }

    void manualActivationOnlyInManualMode()
    {
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setActivationTime();
        // The sequence menu takes it.
        QVERIFY(light.hasActivationTime());
        light.clearActivationTime();
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
        light.startAutoSequence();
        light.setStartReference(at(QTime(10, 0, 0, 300)));
        QVERIFY(!light.hasActivationTime());
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(at(QTime(10, 0, 11))));
    }

    // The switch pauses a manual sequence at its first step.
    void switchingOffAManualSequence()
    {
        SteppedLight run(app(), at(QTime(10, 0, 0, 300)));
        Sema &light = run.light;
        light.startAutoSequence();
        light.setActivationTime();
        run.runTo(at(QTime(10, 0, 8)));
        QCOMPARE(light.currentStep(), boost::optional<int>(4));
        QSignalSpy isOff(&light, &Sema::isOffChanged);
        light.changePause();
        QVERIFY(light.isOff());
        QCOMPARE(light.currentStep(), boost::optional<int>(0));
        QCOMPARE(isOff.count(), 1);
    }

private:
    Application &app() { return m_open->app(); }
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// What the start clock is told, through the running displayboard that has
// one among its boards.
class TestSemaStartClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR"));
        RunningDisplayboard *board = m_open->race()->displayboard.load();
        QVERIFY(board);
        QVERIFY(board->setVisualizations(QList<int>{300}, true));
        QVERIFY(board->tavixSelected);
    }
    void cleanupTestCase() { m_open.reset(); }

    // The steps go with the first start sequence and with a new sequence
    // only; the bib is not sent in AUTOSTART.
    void startSequenceCarriesItsStepsOnce()
    {
        TavixDevice &clock = *m_open->app().tavixDevice();
        app().serial()->firstSend = true;
        SteppedLight run(app(), at(QTime(10, 3, 12)));
        Sema &light = run.light;
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(at(QTime(10, 0)));
        light.setStartDate(at(QTime(10, 0)));
        light.setRepetitionTime(30 * SECOND);
        const int before = clock.queuedRequests().size();
        light.startAutoSequence();
        light.setIsOff(true);
        light.setIsOff(false);
        light.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_RALLY);
        light.setRepetitionTime(40 * SECOND);
        light.startAutoSequence();

        QStringList starts;
        for (const QString &frame : clock.queuedRequests().mid(before)) {
            if (sectionsOf({frame}).first() == QLatin1String("SetStartSequence"))
                starts << frame;
        }
        QCOMPARE(starts.size(), 3);
        const QJsonObject first = dataOf(starts.at(0));
        QCOMPARE(first.value("SequenceMode").toInt(), 1);
        QCOMPARE(first.value("SequenceId").toString(), light.getIdSequenceType(0));
        QCOMPARE(first.value("Sequence").toArray().size(), 9);
        QCOMPARE(first.value("StartTime").toString(), DateTime::displayCronoTime(at(QTime(10, 3, 30)), 5, false));
        QVERIFY(first.contains("BibNumber"));
        QVERIFY(!dataOf(starts.at(1)).contains("Sequence"));
        QCOMPARE(dataOf(starts.at(2)).value("Sequence").toArray().size(), 8);
        QVERIFY(!app().serial()->firstSend);
    }

    // The running displayboard's text reaches the clock framed TAB, ESC,
    // text, STX, past the request queue.
    void displayboardTextIsFramed()
    {
        DeviceDisplayboard &board = m_open->race()->displayboard.load()->device();
        QSignalSpy frames(&board, &DeviceDisplayboard::sendSocketData);
        board.showOnStartClock(QStringLiteral("12:00 \u00e9"));
        QByteArray sent;
        for (const QList<QVariant> &frame : frames) {
            if (frame.at(0).toByteArray().startsWith('\t'))
                sent = frame.at(0).toByteArray();
        }
        QCOMPARE(sent.left(10), QByteArray("\t\x1b" "12:00 \xe9\x02"));
    }

private:
    Application &app() { return m_open->app(); }
    std::unique_ptr<RaceTest::OpenRace> m_open;
};


// The light restored when a race is reopened in recovery.
class TestSemaRecovery : public QObject
{
    Q_OBJECT

private slots:
    void restoredAfterRecovery_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("off");
        QTest::addColumn<bool>("restored");
        QTest::newRow("active and lit") << "1"
                                        << "0" << true;
        QTest::newRow("active and off") << "1"
                                        << "1" << true;
        QTest::newRow("not active") << "0"
                                    << "0" << false;
    }

    void restoredAfterRecovery()
    {
        QFETCH(QString, active);
        QFETCH(QString, off);
        QFETCH(bool, restored);
        RaceTest::OpenRace open(QStringLiteral("TL_TR"));
        Application &app = open.app();
        const QVariant idRace = open.idRace();
        DravoTest::RaceFile::addSetting(idRace, QStringLiteral("SemaIsActive"), active);
        DravoTest::RaceFile::addSetting(idRace, QStringLiteral("SemaIsOff"), off);
        const QString path = app.databaseFileName();
        open.close();

        app.setRaceRecovery(true);
        bool opened = false;
        QVERIFY(app.loadDatabase(path));
        QMetaObject::invokeMethod(open.contextObject("RacesModel"), "loadFromIdRace", Q_RETURN_ARG(bool, opened),
                                  Q_ARG(QVariant, idRace));
        app.setRaceRecovery(false);
        QVERIFY(opened && open.race());
        Sema &light = *open.race()->sema.load();
        QCOMPARE(light.sequenceStatus(), restored);
        QCOMPARE(light.isOff(), !restored || off == QLatin1String("1"));
        if (restored) {
            // A manual light waits at its first step for an activation.
            QCOMPARE(light.currentStep(), boost::optional<int>(0));
            QVERIFY(!light.sequenceBase());
        }
    }
};

// QML writes the light's properties while its tick runs on a cyclic
// thread: the setters that stop the tick's event under the sequence mutex
// must not wait for a tick that waits for that mutex.
class TestSemaThreads : public QObject
{
    Q_OBJECT

private slots:
    void qmlWritesWhileTheTickRuns()
    {
        DravoTest::Watchdog watchdog(std::chrono::seconds(60), "QML writes beside the start light's tick");
        RaceTest::OpenRace open(QStringLiteral("TL_TR"));
        // The cyclic handler runs.
        open.app().startWorkers();
        QVERIFY(open.app().cyclicHandler());
        Sema &light = *open.race()->sema.load();
        std::atomic<int> outputs{0};
        std::atomic<bool> fromCyclicThread{false};
        QObject context;
        connect(open.app().systemHw(), &SystemHw::outputTriggered, &context,
                [&] {
                    ++outputs;
                    if (QThread::currentThread() != qApp->thread())
                        fromCyclicThread = true;
                },
                Qt::DirectConnection);
        // Off and waiting: the tick blinks the red lamp every second.
        light.setOffMode(SemaEnum::SEMA_OFF_MODE_BLINKING_RED);
        light.startAutoSequence();
        QQmlExpression write(open.engine().rootContext(), nullptr,
                             QStringLiteral("sema.offMode = sema.offMode == 2 ? 3 : 2;"
                                            "sema.setTimeFalseStart = sema.setTimeFalseStart + 1;"
                                            "sema.numOfPixels + sema.startTimeString.length"));
        // These stop the tick's event and start the light again.
        QQmlExpression restart(open.engine().rootContext(), nullptr,
                               QStringLiteral("sema.repetitionTime = 1500000 + sema.setTimeFalseStart;"
                                              "sema.changeRepetitionTimeWhenIsOff(1000000);"
                                              "sema.sequenceStatus = true;"
                                              "sema.startSequenceCyclic();"
                                              "sema.sequenceStatus"));
        int writes = 0;
        int restarts = 0;
        QElapsedTimer round;
        round.start();
        QVERIFY(DravoTest::waitFor(
            [&] {
                if (round.elapsed() >= 20) {
                    round.restart();
                    write.evaluate();
                    if (++writes % 10 == 0 && restart.evaluate().toBool())
                        ++restarts;
                }
                return fromCyclicThread && outputs >= 6 && restarts >= 3;
            },
            30000));
        QVERIFY2(!write.hasError(), qPrintable(write.error().toString()));
        QVERIFY2(!restart.hasError(), qPrintable(restart.error().toString()));

        // A page holds the light's lock over two tick periods, so that a
        // tick comes meanwhile, then writes a setter that stops the event.
        QVERIFY(QMetaObject::invokeMethod(&light, "lock"));
        QTest::qWait(250);
        QVERIFY(restart.evaluate().toBool());
        QVERIFY(QMetaObject::invokeMethod(&light, "unlock"));
        const int before = outputs;
        QVERIFY(DravoTest::waitFor([&] { return outputs > before; }, 5000));
    }
};

template struct DravoTest::Registration<TestSemaRunner>;
template struct DravoTest::Registration<TestSemaStartClock>;
template struct DravoTest::Registration<TestSemaRecovery>;
template struct DravoTest::Registration<TestSemaThreads>;

#include "tst_semarunner.moc"
