// Telegrams of the device link through the real intake: decoded from their
// bytes, each input journaled and buffered like a key input, the notices of
// unsynchronized devices and busy frequencies, the radio test page and the
// status of the radio transmitters. The intake worker is driven directly on
// the test's thread with a race open on a real race file and journal.

#include "testmain.h"
#include "trywait.h"

#include "telegramdata.h"

#include "intakefixture.h"

#include "app/application.h"
#include "devices/gps.h"
#include "entities/swenum.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/journaledinput.h"
#include "app/infobarmessage.h"
#include "intake/ostreltelegram.h"
#include "intake/raweventslistmodel.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

using IntakeTest::bytes;
using IntakeTest::deviceTelegram;

namespace {

constexpr int RADIO_PORT1 = 1;
constexpr int BT_DEVICE = 6;
constexpr uint RADIO_CHANNEL = 1;
constexpr int MEDIUM = 1000;
constexpr int LOW = 750;
constexpr int SWIMMING = 5;

// Builds the message a device link delivers. The data goes through a std::string of the array's
// full length, so zero bytes inside a telegram are kept. Unless told otherwise the device has no
// name and the ticks are not UTC.
protoTimingd::EventOstrel telegram(uint header, int radioInput, const QByteArray &data, qint64 ticks,
                                   const QString &deviceName = QString(), bool utc = false)
{
    protoTimingd::EventOstrel message;
    message.set_eventid(42);
    message.set_ticks(ticks);
    message.set_radio_input(static_cast<protoTimingd::EventOstrel::RadioInput>(radioInput));
    message.set_header_code(header);
    message.set_data(data.toStdString());
    message.set_btdevice_name(deviceName.toStdString());
    message.set_ticks_is_utc(utc);
    return message;
}

// Rounds down to a multiple of 5 ticks, as the expected times of buffered inputs are. With m_base
// itself a multiple of 5, m_base - 512 becomes m_base - 515 and m_base - 32 becomes m_base - 35.
// The remainder takes the sign of the ticks, so this rounds down for times from zero up only.
qint64 cut(qint64 ticks)
{
    return ticks - ticks % 5;
}

// An event as the buffers hold it: "B<buffer> <physical>/<logical>@<ticks> bib <bib> flag <flag>".
QString described(int buffer, const EventPtr &event)
{
    return QStringLiteral("B%1 %2/%3@%4 bib %5 flag %6")
        .arg(buffer)
        .arg(event->getPhysicalChannel())
        .arg(event->getLogicalChannel())
        .arg(event->getTicks_())
        .arg(event->getBibNumber())
        .arg(event->getFlag());
}

// Lists the events by buffer number and then by row, not by arrival: a stop in buffer 1 comes
// before a lap in buffer 2 even when the lap is the earlier channel of the telegram.
QStringList bufferedEvents()
{
    QStringList events;
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n) {
        const RawEventsListModel *buffer = applicationPointer->getRawEventsModel(n);
        for (int row = 0; row < buffer->count(); ++row)
            events << described(n, buffer->eventAt(row));
    }
    return events;
}

} // namespace

// The race, its file and the application are shared by all the tests, while each test gets a new
// intake worker. A test may leave the race closed or settings changed; init puts back what the
// next one relies on.
class TestIntakeDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void telegramsAreTimedLikeKeyInputs_data();
    void telegramsAreTimedLikeKeyInputs();
    void journalRowKeepsTheBibAndPenalty();
    void rowingBoatsAreTheirInputBoxChannels();
    void unsynchronizedDeviceIsNoticedAndPrintedWithoutControlCharacters();
    void unsynchronizedDeviceIsNamedByItsLabel();
    void radioTestPageShowsTheInputsAndLeavesThemToTheRace();
    void radioTestPacketFarFromNowMeansABusyFrequency();
    void radioStatusAndLowBattery();
    void utcTimesTakeTheTimeZoneShift();
    void dataLongerThanThirtyBytesIsCutAndLogged();
    void telegramWhileNothingIsTimedWaitsForTheOpening_data();
    void telegramWhileNothingIsTimedWaitsForTheOpening();
    void inputFedAgainKeepsItsDevice();
    void signalQualityIsAWholeNumber_data();
    void signalQualityIsAWholeNumber();

private:
    std::unique_ptr<IntakeFixture> m_fixture;
    std::unique_ptr<HandleEvents> m_intake;
    qint64 m_base = 0;
    int m_programType = 0;
};

void TestIntakeDeviceLink::initTestCase()
{
    m_fixture = std::make_unique<IntakeFixture>();
    // Registered before createRace, so the first opening already has the mapping. Without it the
    // physical channels of the telegrams would have no logical channel to be expected under: 191
    // is the stop, shown as 65535 in the tables, and 177 and 178 are laps 1 and 2.
    m_fixture->setOnRaceOpen([](RunningRace &race) {
        race.physic2logic.insert(191, Vek3Enum::QSTOP);
        race.physic2logic.insert(177, Vek3Enum::QLAP1);
        race.physic2logic.insert(178, Vek3Enum::QLAP2);
        race.physic2logic.insert(320, Vek3Enum::QLAP1);
        race.physic2logic.insert(322, Vek3Enum::QSTOP);
        race.physic2logic.insert(559, Vek3Enum::QSTOP);
    });
    m_fixture->createRace();
    // Cut to a multiple of 5 so that the expected times are simple offsets from it.
    m_base = cut(DateTime::getDateTime() + 3600LL * DateTime::QSEC1);
    m_programType = m_fixture->race()->programType();
}

void TestIntakeDeviceLink::cleanupTestCase()
{
    m_fixture.reset();
}

void TestIntakeDeviceLink::init()
{
    Application &app = m_fixture->app();
    // A test may have closed the race, and the hold-off reset below needs one open. Resetting
    // matters because one test sets a long hold-off on channel 191, which others use as their
    // stop.
    if (!m_fixture->race())
        QVERIFY(m_fixture->reopenRace());
    m_fixture->race()->resetHoldoffTimes();
    app.setRadioChannel(RADIO_CHANNEL);
    app.setIsInTestRadio(false);
    app.gps()->setTimeZoneShift(0);
    m_intake = std::make_unique<HandleEvents>();
    m_intake->process();
}

void TestIntakeDeviceLink::cleanup()
{
    // The worker goes before the buffers and the journal are cleared, so that it cannot add to
    // them afterwards.
    m_intake.reset();
    IntakeTest::clearBuffersAndJournal();
}

void TestIntakeDeviceLink::telegramsAreTimedLikeKeyInputs_data()
{
    QTest::addColumn<uint>("header");
    QTest::addColumn<int>("radioInput");
    QTest::addColumn<QByteArray>("data");
    // Each event's time as its distance from the reception.
    QTest::addColumn<QStringList>("buffered");

    // The telegram's bytes 2 and 3, low byte first, are 0x0100 = 256. In whole numbers the
    // correction is 1828608 - 36 + 3356 = 1831928 ticks, and the cut makes the expected time
    // m_base - 1831930. The division must stay an integer one: 256 / 7 is 36.
    const qint64 correction = 256 * 7143 - 256 / 7 + 3356;
    QTest::newRow("170 with B0 0xFD and B1 0x0F: radio channel 1, the stop, time corrected")
        << 170u << RADIO_PORT1 << bytes({0xFD, 0x0F, 0x00, 0x01})
        << QStringList{QStringLiteral("B1 191/65535@%1 bib 0 flag 0").arg(-correction)};
    // 0xFD has bit 1 clear and 0xFB has bit 2 clear; the first is the radio channel set in init,
    // the second another one.
    QTest::newRow("170 on another radio channel is not timed")
        << 170u << RADIO_PORT1 << bytes({0xFB, 0x0F}) << QStringList{};
    // The delays are 16 (0x0010) for channel 320 and 256 (0x0100) for channel 322, low byte first,
    // so doubled they give 32 and 512 ticks before the reception.
    QTest::newRow("165/204 with B4 0x05 and B5 0x20: channels 320 and 322 at ticks - 2 x delay, any radio channel")
        << 165u << RADIO_PORT1 << bytes({0xCC, 0x34, 0x12, 0x00, 0x05, 0x20, 0x10, 0x00, 0, 0, 0x00, 0x01})
        << QStringList{QStringLiteral("B1 322/65535@-512 bib 0 flag 0"), QStringLiteral("B2 320/1@-32 bib 0 flag 0")};
    // The two digits of 0x21 give the channels 176 + 1 and 176 + 2. Each time is taken off the
    // reception separately, and both events carry bib 10.
    QTest::newRow("165/205 with interleaved times: both, with the bib")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x01, 0x21, 10, 0x30, 10000, 20000)
        << QStringList{QStringLiteral("B2 177/1@-10000 bib 10 flag 0"),
                       QStringLiteral("B2 178/2@-20000 bib 10 flag 0")};
    QTest::newRow("165/205 on another radio channel is not timed")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x02, 0x21, 10, 0x30, 10000, 20000) << QStringList{};
    // The channel digit 15 stands at 544 + 15 = 559 for a Bluetooth device, where the radio port
    // gives 176 + 15 = 191. The other digit is 0, so the second time gives no event.
    QTest::newRow("165/206 test packet of a Bluetooth device: flagged")
        << 165u << BT_DEVICE << deviceTelegram(206, 0x01, 0x0F, 7, 0x80, 500, 0)
        << QStringList{QStringLiteral("B1 559/65535@-500 bib 7 flag %1").arg(HandleEvents::RADIO_TEST_FLAG)};
}

void TestIntakeDeviceLink::telegramsAreTimedLikeKeyInputs()
{
    QFETCH(uint, header);
    QFETCH(int, radioInput);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, buffered);

    // Replaces the distance between the @ and the next space with the absolute cut time, so "@-32
    // bib" becomes m_base - 35. QFETCH gives a local copy, so the table row itself is not changed.
    for (QString &line : buffered) {
        const int at = line.indexOf(QLatin1Char('@')) + 1;
        const int end = line.indexOf(QLatin1Char(' '), at);
        line.replace(at, end - at, QString::number(cut(m_base + line.mid(at, end - at).toLongLong())));
    }
    // The slot is called directly on this thread, so buffers and journal can be checked as soon as
    // it returns, without waiting.
    m_intake->eventOstrelReceived(telegram(header, radioInput, data, m_base));

    QCOMPARE(bufferedEvents(), buffered);
    // Each timed input waits, journaled and unconfirmed, for its consumer.
    const auto rows = IntakeFixture::journalRows();
    QCOMPARE(rows.size(), buffered.size());
    QCOMPARE(IntakeTest::unconfirmedCount(rows), buffered.size());
}

void TestIntakeDeviceLink::journalRowKeepsTheBibAndPenalty()
{
    // A transmitter's bib 1543 and penalty 12293 (see the decoder).
    const QByteArray data = bytes({0xFD, 0x0F, 0, 0, 0x05, 0x01, 0x07, 0xF6});
    // The values are checked in the journal row and not only in the buffer, because an input given
    // back at a later opening comes from that row.
    m_intake->eventOstrelReceived(telegram(170, RADIO_PORT1, data, m_base));
    const auto rows = IntakeFixture::journalRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->getBibNumber(), qlonglong(1543));
    QCOMPARE(rows.at(0)->getPenalty(), boost::optional<double>(12293));
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
}

void TestIntakeDeviceLink::rowingBoatsAreTheirInputBoxChannels()
{
    RunningRace &race = *m_fixture->race();
    PrgSwimming swimming;
    swimming.configuration = SWEnum::CONFIGURAZIONE_CANOTTAGGIO;
    race.setProgramType(SWIMMING);
    race.prgSwimming = &swimming;
    race.lendProgram(&swimming);

    m_intake->eventOstrelReceived(
        telegram(165, RADIO_PORT1, bytes({0xCC, 0, 0, 0, 0x05, 0x20, 0x10, 0x00, 0, 0, 0x00, 0x01}), m_base));
    // The program lives on this function's stack, so the race must let go of it before the
    // function ends. This comes ahead of the comparisons because a failed QCOMPARE returns at once
    // and would leave the shared race with dangling pointers and the wrong program type.
    race.prgSwimming = nullptr;
    race.lendProgram(nullptr);
    race.setProgramType(m_programType);

    QCOMPARE(bufferedEvents(), (QStringList{QStringLiteral("B1 322/65535@%1 bib 322 flag 0").arg(cut(m_base - 512)),
                                            QStringLiteral("B2 320/1@%1 bib 320 flag 0").arg(cut(m_base - 32))}));
    // A replay times the same boats.
    QSet<qlonglong> journaled;
    // Collected in a set, so the check does not depend on the order of the rows.
    for (const EventPtr &row : IntakeFixture::journalRows())
        journaled.insert(row->getBibNumber());
    QCOMPARE(journaled, (QSet<qlonglong>{320, 322}));
}

void TestIntakeDeviceLink::unsynchronizedDeviceIsNoticedAndPrintedWithoutControlCharacters()
{
    Application &app = m_fixture->app();
    QSignalSpy notices(&app.infoBarMessage(), &InfoBarMessage::showInfoMessage);
    QSignalSpy printed(app.printer(), &Printer::newText);

    // The name reaches the printer, which would take ESC, CR or a form feed
    // as a command.
    const QString name = QStringLiteral("Cell\x1b[2J 7\r\n\x0c\x7f\u200b");
    // The first time is the reception plus 1: taken off the reception, as in the 165/205 rows, it
    // would fall at -1. The expected name loses ESC, CR, LF, the form feed, DEL and the zero-width
    // space, while the printable "[2J" after the ESC stays. The "\r\n" printed second is the
    // line's own end, not the name's.
    m_intake->eventOstrelReceived(
        telegram(165, BT_DEVICE, deviceTelegram(205, 0x01, 0x21, 10, 0x10, quint64(m_base) + 1, 0), m_base, name));

    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0), (QVariantList{QStringLiteral("Cell[2J 7 is not synchronized!"), 3000,
                                          QStringLiteral("#d12f2f")}));
    QCOMPARE(printed.count(), 2);
    QCOMPARE(printed.at(0).at(0).toString(), QStringLiteral("Cell[2J 7 is not synchronized!"));
    QCOMPARE(printed.at(1).at(0).toString(), QStringLiteral("\r\n"));
    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    QCOMPARE(IntakeFixture::journalRows().size(), 0);
}

// The device announces its model code and serial number; the operator
// reads the model's label.
void TestIntakeDeviceLink::unsynchronizedDeviceIsNamedByItsLabel()
{
    Application &app = m_fixture->app();
    QSignalSpy notices(&app.infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // The last six characters of the name are the serial number shown after SN; the code in front
    // of them gives way to the label.
    m_intake->eventOstrelReceived(telegram(165, BT_DEVICE,
                                           deviceTelegram(205, 0x01, 0x21, 10, 0x10, quint64(m_base) + 1, 0),
                                           m_base, QStringLiteral("MRV1A2123456")));

    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Mirvel 500mW SN123456 is not synchronized!"));
}

void TestIntakeDeviceLink::radioTestPageShowsTheInputsAndLeavesThemToTheRace()
{
    Application &app = m_fixture->app();
    app.setIsInTestRadio(true);
    QSignalSpy first(&app, &Application::testRadioEvent1);
    QSignalSpy second(&app, &Application::testRadioEvent2);
    IntakeTest::BeepRecorder beeps(app);
    // The stop transmitter's hold-off is long: the test page's own check
    // must not take the input from the race.
    m_fixture->race()->holdoffTimes.insert(191, 50000);

    // The data bytes for the time are zero here, so only the fixed 3356 ticks are taken off. The
    // page is expected to get m_base - 3356 uncut, where the buffered event's time would be
    // rounded to a multiple of 5.
    m_intake->eventOstrelReceived(telegram(170, RADIO_PORT1, bytes({0xFD, 0x0F, 0, 0, 0, 0, 0x2A, 0x04}), m_base));

    QCOMPARE(RawEventsListModel::eventCount(1), 1);
    QCOMPARE(first.count(), 1);
    QCOMPARE(first.at(0).at(0).toUInt(), RADIO_CHANNEL);
    QCOMPARE(first.at(0).at(1).toUInt(), uint(Vek3Enum::QSTOP));
    QCOMPARE(first.at(0).at(2).toUInt(), 191u);
    QCOMPARE(first.at(0).at(3).toLongLong(), m_base - 3356);
    QCOMPARE(second.count(), 1);
    QCOMPARE(second.at(0).at(2), QVariant(42));
    QCOMPARE(second.at(0).at(4).toUInt(), 16u);
    QCOMPARE(second.at(0).at(5).toInt(), int(OstrelTelegram::RADIO_TRANSMITTER_CODE));
    // The race's stop beeps; the page's beep is held off behind it.
    QCOMPARE(beeps.tones(), QVector<int>{LOW});

    // Without a race the page alone hears it.
    m_fixture->closeRace();
    // Drops the race's tone so that the next comparison sees the page's beep alone. The telegram
    // that follows is 200000 ticks later, 4 s at 50000 ticks a second. The race stays closed; the
    // next init opens it again.
    beeps.clear();
    m_intake->eventOstrelReceived(telegram(170, RADIO_PORT1, bytes({0xFD, 0x0F}), m_base + 200000));
    QCOMPARE(beeps.tones(), QVector<int>{MEDIUM});
    QCOMPARE(first.count(), 2);
}

void TestIntakeDeviceLink::radioTestPacketFarFromNowMeansABusyFrequency()
{
    Application &app = m_fixture->app();
    app.setIsInTestRadio(true);
    QSignalSpy notices(&app.infoBarMessage(), &InfoBarMessage::showInfoMessage);

    // An absolute time 6 s from now: another system's packet.
    const qint64 now = DateTime::getDateTime();
    // At 50000 ticks a second 300000 ticks are 6 s, past the limit of 5 s, and the 100000 of the
    // second packet are 2 s. The reception is the real time now, not m_base, which lies an hour
    // ahead and would itself be far from now.
    m_intake->eventOstrelReceived(
        telegram(165, RADIO_PORT1, deviceTelegram(206, 0x01, 0x01, 0, 0x81, quint64(now + 300000), 0), now));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0), (QVariantList{QStringLiteral("This frequency could be busy. Please find another frequency"),
                                          6000, QStringLiteral("#d29730")}));
    // A time within 5 s is the own system's.
    m_intake->eventOstrelReceived(
        telegram(165, RADIO_PORT1, deviceTelegram(206, 0x01, 0x01, 0, 0x81, quint64(now + 100000), 0), now));
    QCOMPARE(notices.count(), 1);
}

void TestIntakeDeviceLink::radioStatusAndLowBattery()
{
    Application &app = m_fixture->app();
    QSignalSpy status(&app, &Application::testRadioStatusEvent);
    QSignalSpy interrupted(&app, &Application::radioInterruptedEvent);
    QSignalSpy lowBattery(&app, &Application::radioLowBatteryEvent);

    // The channel is 176 + 2 = 178. 0xD5 without its top bit is 0x55, the 85 at the end of the
    // status. This one telegram must raise all three signals.
    m_intake->eventOstrelReceived(telegram(173, RADIO_PORT1, bytes({0xFD, 0x02, 0xD5, 0x07}), m_base));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0), (QVariantList{RADIO_CHANNEL, 178u, true, true, true, true, false, 85u}));
    QCOMPARE(interrupted.count(), 1);
    QCOMPARE(interrupted.at(0).at(0).toUInt(), 178u);
    QCOMPARE(lowBattery.count(), 1);

    // Another radio channel's status is not the operator's.
    m_intake->eventOstrelReceived(telegram(173, RADIO_PORT1, bytes({0xFB, 0x02, 0xD5, 0x07}), m_base));
    QCOMPARE(status.count(), 1);

    // A transmitter reports its low battery with its input.
    m_intake->eventOstrelReceived(telegram(170, RADIO_PORT1, bytes({0xFD, 0x01, 0, 0, 0, 0, 0, 0x08}), m_base));
    // The spy still holds the report of the first status, so this is the second. The lap buffer's
    // single event is this input on channel 177: the status telegrams, though from a lap channel,
    // have added nothing to it.
    QCOMPARE(lowBattery.count(), 2);
    QCOMPARE(lowBattery.at(1).at(0).toUInt(), 177u);
    QCOMPARE(RawEventsListModel::eventCount(2), 1);
}

void TestIntakeDeviceLink::utcTimesTakeTheTimeZoneShift()
{
    m_fixture->app().gps()->setTimeZoneShift(90);
    // The last argument marks the reception as UTC, so the 90 minutes are added on top of the
    // usual subtraction of the delay. init sets the shift back to 0 for the next test.
    m_intake->eventOstrelReceived(
        telegram(165, RADIO_PORT1, deviceTelegram(206, 0x01, 0x0F, 0, 0x00, 1000, 0), m_base, QString(), true));
    QCOMPARE(bufferedEvents(),
             QStringList{QStringLiteral("B1 191/65535@%1 bib 0 flag 0").arg(m_base - 1000 + 90 * DateTime::QMIN1)});
}

void TestIntakeDeviceLink::dataLongerThanThirtyBytesIsCutAndLogged()
{
    // Must come before the call that logs. It also makes the warning required: the test fails if
    // the message does not appear. The length is 2 + 38 = 40 bytes, and the input is still timed
    // from the bytes that are read.
    QTest::ignoreMessage(QtWarningMsg, "A device telegram of 40 bytes; only the first 30 are read");
    QByteArray data = bytes({0xFD, 0x0F});
    data.append(QByteArray(38, char(0x55)));
    m_intake->eventOstrelReceived(telegram(170, RADIO_PORT1, data, m_base));
    QCOMPARE(RawEventsListModel::eventCount(1), 1);
}

void TestIntakeDeviceLink::telegramWhileNothingIsTimedWaitsForTheOpening_data()
{
    QTest::addColumn<bool>("raceOpen");
    QTest::addColumn<bool>("suspended");
    QTest::newRow("suspended with the race open") << true << true;
    QTest::newRow("suspended between a close and an opening") << false << true;
    QTest::newRow("recovering before its race is open") << false << false;
}

// The two inputs of a device telegram that comes while the intake times
// nothing: journaled with their device, and timed once the race opens.
void TestIntakeDeviceLink::telegramWhileNothingIsTimedWaitsForTheOpening()
{
    QFETCH(bool, raceOpen);
    QFETCH(bool, suspended);
    constexpr qlonglong DEVICE = 0x1234;
    Application &app = m_fixture->app();
    // Makes one of three states in which nothing is timed: suspended with a race, suspended
    // without one, or recovering without one. In each the telegram must reach the journal but no
    // buffer.
    if (!raceOpen)
        m_fixture->closeRace();
    if (suspended)
        m_intake->suspend();
    else
        app.setRaceRecovery(true);
    m_intake->eventOstrelReceived(
        telegram(165, RADIO_PORT1, deviceTelegram(205, 0x01, 0x21, 10, 0x30, 10000, 20000), m_base));
    // Taken back before the first check, as a failed check returns at once and would leave the
    // shared application in recovery.
    app.setRaceRecovery(false);

    QCOMPARE(RawEventsListModel::totalEventCount(), 0);
    const auto held = IntakeFixture::journalRows();
    QCOMPARE(held.size(), 2);
    QCOMPARE(IntakeTest::unconfirmedCount(held), 2);
    for (const EventPtr &row : held)
        QCOMPARE(row->getDeviceId(), boost::optional<qint64>(DEVICE));

    // The race open at the resume takes them then; otherwise its opening.
    m_intake->resume();
    if (!raceOpen)
        QVERIFY(m_fixture->reopenRace());
    const qint64 at = cut(m_base);
    const QStringList expected{QStringLiteral("B2 177/1@%1 bib 10 flag 0").arg(at - 10000),
                               QStringLiteral("B2 178/2@%1 bib 10 flag 0").arg(at - 20000)};
    // Retried until it matches or times out, as the inputs need not be in the buffers when the
    // resume or the opening returns.
    DRAVO_TRY_COMPARE(bufferedEvents(), expected);
    const RawEventsListModel &laps = *app.getRawEventsModel(RawEventsListModel::LAP_BUFFER);
    for (int row = 0; row < laps.count(); ++row)
        QCOMPARE(laps.eventAt(row)->getDeviceId(), boost::optional<qint64>(DEVICE));
    // Still two rows: the dispatch must take the journaled inputs as they are, without journaling
    // them anew, and leave them unconfirmed until a consumer has stored them.
    const auto rows = IntakeTest::rowsOf(IntakeFixture::journalRows(), m_fixture->idRace());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(IntakeTest::unconfirmedCount(rows), 2);
    // Dispatched once: the next suspension and resume leave them be.
    m_intake->suspend();
    m_intake->resume();
    // Lets a second dispatch still in the event queue arrive; without this the comparison could
    // pass before a duplicate shows.
    QCoreApplication::processEvents();
    QCOMPARE(bufferedEvents(), expected);
}

// A program that gives an input back as a new one (an annulled start fed
// again) keeps the device it came from, in the buffer and in the journal.
void TestIntakeDeviceLink::inputFedAgainKeepsItsDevice()
{
    const boost::optional<qint64> device(0x1234);
    m_intake->eventOstrelReceived(
        telegram(165, BT_DEVICE, deviceTelegram(206, 0x01, 0x0F, 7, 0x00, 500, 0), m_base));
    EventPtr taken;
    QVERIFY(RawEventsListModel::getEventSafe(RawEventsListModel::STOP_BUFFER, taken));
    QCOMPARE(taken->getDeviceId(), device);

    // Moves a stop input to the start buffer under a new logical channel. It must come back as an
    // event with an id of its own, while the device stays the same.
    QVERIFY(pushJournaledInput(RawEventsListModel::START_BUFFER, taken, Vek3Enum::QSTART));
    const RawEventsListModel &starts = *m_fixture->app().getRawEventsModel(RawEventsListModel::START_BUFFER);
    QCOMPARE(starts.count(), 1);
    const EventPtr again = starts.eventAt(0);
    QVERIFY(again->getidEvent() != taken->getidEvent());
    QCOMPARE(again->getDeviceId(), device);
    // The row is looked up by the new id, as the journal may also hold the first input's row. The
    // flag makes a missing row fail: without it a loop that matches nothing would pass.
    bool journaled = false;
    for (const EventPtr &row : IntakeFixture::journalRows()) {
        if (row->getidEvent() == again->getidEvent()) {
            journaled = true;
            QCOMPARE(row->getDeviceId(), device);
        }
    }
    QVERIFY(journaled);
}

void TestIntakeDeviceLink::signalQualityIsAWholeNumber_data()
{
    QTest::addColumn<float>("quality");
    QTest::addColumn<int>("shown");

    // 73.6 must be rounded, not cut to 73. Converting a NaN or a float beyond the int range to int
    // is undefined in C++, so these two need a defined result of their own: 0 and the largest int.
    QTest::newRow("73.6") << 73.6f << 74;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0;
    QTest::newRow("beyond the int range") << 1e20f << std::numeric_limits<int>::max();
}

void TestIntakeDeviceLink::signalQualityIsAWholeNumber()
{
    QFETCH(float, quality);
    QFETCH(int, shown);
    QSignalSpy spy(&m_fixture->app(), &Application::testRadioQuality);
    protoTimingd::EventRadioSignalQuality message;
    message.set_quality(quality);
    m_intake->eventRadioSignalQualityReceived(message);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), shown);
}

template struct DravoTest::Registration<TestIntakeDeviceLink>;

#include "tst_intakedevicelink.moc"
