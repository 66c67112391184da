// HandleEvents: the device link's telegrams. A telegram is decoded
// (OstrelTelegram); its inputs become events that take the road of every
// timing input (journal copy, dispatch, confirmation), and the radio test
// page and the operator hear what the devices report.

#include "intake/handleeventsdispatch.h"

#include "app/utils.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/inputsources.h"
#include "intake/intakelines.h"
#include "intake/intakelogging.h"
#include "intake/ostreltelegram.h"
#include "intake/takeninputs.h"
#include "models/eventflags.h"
#include "race/datetime.h"
#include "race/raceparts.h"

#include <QUuid>

#include <QtMath>

#include <climits>
#include <cmath>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString ERROR_COLOR = QStringLiteral("#d12f2f");
const QString WARNING_COLOR = QStringLiteral("#d29730");
constexpr int UNSYNCHRONIZED_NOTICE_MS = 3000;
constexpr int BUSY_FREQUENCY_NOTICE_MS = 6000;
// A test packet this far from the unit's own time was sent by another
// system on the same frequency.
constexpr qint64 BUSY_FREQUENCY_DISTANCE = 250000;

// A device's name as the operator may see and print it: the printer takes
// control characters as commands, so none goes through.
QString printableName(const QString &name)
{
    QString printable;
    printable.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            printable.append(c);
    }
    return printable;
}

} // namespace

struct HandleEvents::Telegram
{
    OstrelTelegram decoded;
    QSharedPointer<Application> application;
    QSharedPointer<RunningRace> race;
    QString deviceName;
    // The radio channel is the operator's, so its inputs are timed.
    bool isOnRadioChannel = false;
};

void HandleEvents::eventOstrelReceived(protoTimingd::EventOstrel input)
{
    const InputUnderWay underWay(m_inputsUnderWay);
    try {
        Telegram t;
        t.application = applicationPointer;
        if (!t.application)
            return;
        t.race = t.application->getRunningRace();
        // While a race closes or opens, or a recovering application waits
        // for its race, nothing is timed: the inputs wait in the journal for
        // the next opening.
        const bool held =
            m_isSuspended || (t.application->raceRecovery() && !t.application->isCheckSynchro() && !t.race);

        const QByteArray data = QByteArray::fromStdString(input.data());
        const qint64 utcShift = input.ticks_is_utc() ? RaceParts::installed().timeZoneShiftTicks() : 0;
        t.decoded = OstrelTelegram::decode(input.header_code(), input.radio_input(), data, input.ticks(), utcShift);
        if (t.decoded.isCut)
            qCWarning(lcIntake) << "A device telegram of" << data.size() << "bytes; only the first"
                                << OstrelTelegram::DATA_BYTES << "are read";
        t.isOnRadioChannel = t.decoded.radioChannel == t.application->radioChannel();
        if (held) {
            holdTelegramInputs(t);
            return;
        }
        if (const boost::optional<QString> name = InputSources::installed().deviceDisplayName(
                *t.application, QString::fromStdString(input.btdevice_name())))
            t.deviceName = printableName(*name);

        switch (t.decoded.kind) {
        case OstrelTelegram::Kind::InputBox:
        case OstrelTelegram::Kind::RadioTransmitter:
            break;
        case OstrelTelegram::Kind::TwoTimeDevice:
        case OstrelTelegram::Kind::OneTimeDevice:
            if (t.decoded.isUnsynchronized)
                warnUnsynchronizedDevice(t);
            break;
        case OstrelTelegram::Kind::RadioStatus:
            if (t.isOnRadioChannel) {
                const OstrelTelegram &s = t.decoded;
                const uint physical = uint(s.physicalChannel);
                if (s.isInterrupted)
                    emit t.application->radioInterruptedEvent(physical);
                if (s.lowBattery)
                    emit t.application->radioLowBatteryEvent(physical);
                emit t.application->testRadioStatusEvent(s.radioChannel, physical, s.lowBattery, s.isGreenStatus,
                                                         s.isStateOn, s.isInterrupted, s.isCorvan, uint(s.level));
            }
            return;
        case OstrelTelegram::Kind::Other:
            return;
        }
        // Timed first: the test page's own hold-off must not take a timing
        // input from the race.
        dispatchTelegramInputs(t);
        if (t.application->isInTestRadio())
            showOnRadioTestPage(t);
        if (t.decoded.lowBattery)
            emit t.application->radioLowBatteryEvent(uint(t.decoded.physicalChannel));
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::HandleEvents::eventOstrelReceived", __FILE__,
                                           __LINE__);
    }
}

void HandleEvents::eventRadioSignalQualityReceived(protoTimingd::EventRadioSignalQuality input)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    // Any float may arrive: the page gets a whole number within the int range.
    const double quality = input.quality();
    const double bounded = qIsFinite(quality) ? qBound(double(INT_MIN), quality, double(INT_MAX)) : 0.0;
    emit application->testRadioQuality(int(std::lround(bounded)));
}

void HandleEvents::eventBTConnectReceived(protoTimingd::EventBTConnect input)
{
    // Acknowledged only: the timing unit has nothing to acknowledge in this build.
    Q_UNUSED(input)
}

bool HandleEvents::timesTelegramInputs(const Telegram &t)
{
    // An input box is the race's whatever the radio channel.
    return t.decoded.kind == OstrelTelegram::Kind::InputBox || t.isOnRadioChannel;
}

void HandleEvents::dispatchTelegramInputs(Telegram &t)
{
    if (!t.race || !timesTelegramInputs(t))
        return;
    for (int n = 0; n < t.decoded.inputs.size(); ++n) {
        const QPair<EventPtr, EventPtr> built = telegramEvent(t, n);
        if (!putRawEvent(built.first, built.second, false, false, t.decoded.isHoldoffPerBib))
            confirmEvent(built.second);
    }
}

void HandleEvents::holdTelegramInputs(const Telegram &t)
{
    if (!timesTelegramInputs(t))
        return;
    // Kept as inputs taken while the intake was suspended: the next opening
    // of their race, or of any race when none was open, dispatches them.
    for (int n = 0; n < t.decoded.inputs.size(); ++n) {
        const EventPtr row = telegramEvent(t, n).second;
        row->setFlag(row->getFlag() | EventFlags::TAKEN | EventFlags::HELD);
        writeRow(row);
        noteHeldRow(row->getidEvent().toString());
    }
}

QPair<HandleEvents::EventPtr, HandleEvents::EventPtr> HandleEvents::telegramEvent(const Telegram &t, int n) const
{
    const OstrelTelegram &decoded = t.decoded;
    const OstrelTelegram::Input &input = decoded.inputs.at(n);
    int logical = Vek3Enum::QNO_LOGICAL_CHANNEL;
    if (input.logicalChannel)
        logical = *input.logicalChannel;
    else if (t.race)
        logical = int(t.race->physic2logic.value(input.physicalChannel, 0));
    const ProgramHold program = t.race ? t.race->program() : ProgramHold();
    // A rowing race tells its boats by their box inputs.
    const bool boatByInput =
        decoded.kind == OstrelTelegram::Kind::InputBox && program && program->numbersByInput();
    const QVariant id(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const qlonglong flag = decoded.isRadioTest ? RADIO_TEST_FLAG : 0;
    EventPtr built[2] = {EventPtr::create(id), EventPtr::create(id)};
    for (const EventPtr &event : built) {
        event->setidRace(t.race ? t.race->race() : TakenInputs::noRace());
        event->setPhysicalChannel(input.physicalChannel);
        event->setLogicalChannel(logical);
        event->setTicks(boost::optional<qint64>(input.ticks));
        event->setFlag(flag);
        event->setDeviceId(decoded.deviceId);
        // The journal copy keeps what a replay needs to time the same athlete.
        event->setBibNumber(boatByInput ? input.physicalChannel : decoded.bib);
        event->setPenalty(decoded.penalty);
        event->setRadioSpeed(decoded.radioSpeed);
    }
    built[0]->setSyncOrigin(boost::optional<qint64>(0));
    return qMakePair(built[0], built[1]);
}

void HandleEvents::showOnRadioTestPage(const Telegram &t)
{
    Application &application = *t.application;
    const OstrelTelegram &decoded = t.decoded;
    const uint deviceId = uint(decoded.deviceId.value_or(0));
    if (decoded.kind == OstrelTelegram::Kind::InputBox) {
        const int physical = decoded.physicalChannel;
        const uint logical = t.race ? uint(t.race->physic2logic.value(physical, 0))
                                    : uint(Vek3Enum::QNO_LOGICAL_CHANNEL);
        const qint64 ticks = decoded.inputs.isEmpty() ? 0 : decoded.inputs.last().ticks;
        emit application.testRadioEvent1(0, logical, uint(physical), ticks, uint(decoded.level), 0, deviceId);
        emit application.testRadioEvent2(false, false, QVariant(), QVariant(), 0, decoded.deviceCode);
        if (checkHoldoff(ticks, physical, Vek3Enum::QNO_LOGICAL_CHANNEL, QVariant(), boost::none, nullptr))
            application.soundBeepMedium();
        return;
    }

    bool warnedBusy = false;
    for (const OstrelTelegram::Input &input : decoded.inputs) {
        if (decoded.isRadioTest && !warnedBusy) {
            qint64 distance = 0;
            DateTime::compareTicks(DateTime::getDateTime(), input.ticks, &distance);
            if (distance > BUSY_FREQUENCY_DISTANCE) {
                warnedBusy = true;
                Utils::showInfoMessage(tr("This frequency could be busy. Please find another frequency"),
                                       BUSY_FREQUENCY_NOTICE_MS, WARNING_COLOR);
            }
        }
        const int logical = input.logicalChannel.value_or(Vek3Enum::QNO_LOGICAL_CHANNEL);
        const bool transmitter = decoded.kind == OstrelTelegram::Kind::RadioTransmitter;
        emit application.testRadioEvent1(decoded.radioChannel, uint(logical), uint(input.physicalChannel), input.ticks,
                                         uint(input.level), uint(input.secondLevel), deviceId);
        // A transmitter sends its bib when it has one, a device when its
        // hold-off is per bib.
        const bool hasBib = transmitter ? decoded.bib != 0 : decoded.isHoldoffPerBib;
        const QVariant penalty = decoded.penalty ? QVariant(*decoded.penalty) : QVariant();
        emit application.testRadioEvent2(decoded.isAbsoluteTime, decoded.isRadioTest,
                                         hasBib ? QVariant(decoded.bib) : QVariant(), penalty,
                                         uint(transmitter ? decoded.testKind : decoded.flags), decoded.deviceCode);
        const QVariant holdoffBib = decoded.isHoldoffPerBib ? QVariant(decoded.bib) : QVariant();
        if (checkHoldoff(input.ticks, input.physicalChannel, logical, holdoffBib, boost::none, nullptr))
            application.soundBeepMedium();
    }
}

void HandleEvents::warnUnsynchronizedDevice(const Telegram &t)
{
    const QString text = tr("%1 is not synchronized!").arg(t.deviceName);
    Utils::showInfoMessage(text, UNSYNCHRONIZED_NOTICE_MS, ERROR_COLOR);
    IntakeLines::installed().printWarning(*t.application, text);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
