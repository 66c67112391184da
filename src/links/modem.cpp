// The modem's settings, phone list, calls and the periodic step that brings
// the modem up.

#include "links/modem.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "links/linkdevices.h"
#include "links/serial.h"
#include "links/smsrecord.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

void sleepMs(int ms)
{
    QThread::msleep(ulong(ms));
}

// Null while there is no application; the callers below test for that.
Application *application()
{
    return applicationPointer.data();
}

} // namespace

// Sleeps by default. Another function assigned here replaces the wait for every caller of pause.
void (*Modem::pause)(int ms) = sleepMs;

// Works without an application too: serial and printer are then null, which writeRaw and printLine
// pass over, and the two timers are the modem's own. The raw timer pointers own nothing; they
// point either into the application or at m_ownTimers.
Modem::Modem(RunningRace *race, QObject *parent)
    : QObject(parent)
    , runningRace(race)
    , serial(application() ? application()->serial() : nullptr)
    , printer(application() ? application()->printer() : nullptr)
{
    if (Application *app = application()) {
        m_replyTimer = &app->softwareTimer(REPLY_TIMER);
        m_pollTimer = &app->softwareTimer(POLL_TIMER);
    } else {
        m_ownTimers[0] = std::make_unique<TimerSoftware>();
        m_ownTimers[1] = std::make_unique<TimerSoftware>();
        m_replyTimer = m_ownTimers[0].get();
        m_pollTimer = m_ownTimers[1].get();
    }
    // process sends the first command only while the reply timer is not running, so both timers
    // start out stopped.
    m_replyTimer->stop();
    m_pollTimer->stop();
}

Modem::~Modem() = default;

// Translates the modem's own port enum into the serial link's. A value without a case gives
// SER_NONE.
int Modem::modemPortType(int modemSerialType)
{
    switch (modemSerialType) {
    case ModemEnum::SER_PCA:
        return SerialEnum::SER_PCA;
    case ModemEnum::SER_PCB:
        return SerialEnum::SER_PCB;
    case ModemEnum::MODEM_USB:
        return SerialEnum::MODEM;
    default:
        return SerialEnum::SER_NONE;
    }
}

int Modem::modemChannelMask(int modemSerialType)
{
    return Serial::serialTypeToChannelMask(modemPortType(modemSerialType));
}

// --- properties

QString Modem::getSimNumber() const
{
    QMutexLocker locker(&m_mutex);
    return simNumber;
}

QString Modem::getNetworkOperator() const
{
    QMutexLocker locker(&m_mutex);
    return networkOperator;
}

void Modem::saveSettings()
{
    if (runningRace)
        runningRace->saveModemParameters();
}

// exchange returns the old value in the same step, so when two threads set the same new value only
// one of them saves and signals. The settings are saved before the signal goes out. The setters
// below that save follow the same pattern.
void Modem::setModemType(ModemEnum::ModemType value)
{
    if (modemType.exchange(value) == value)
        return;
    saveSettings();
    emit modemTypeChanged();
}

void Modem::setModemSerialType(ModemEnum::ModemSerialType value)
{
    if (modemSerialType.exchange(value) == value)
        return;
    saveSettings();
    emit modemSerialTypeChanged();
}

void Modem::setPrintNetTimeModem(bool value)
{
    if (printNetTimeModem.exchange(value) == value)
        return;
    saveSettings();
    emit printNetTimeModemChanged();
}

void Modem::setForceDisplayboardOnStopModem(bool value)
{
    if (forceDisplayboardOnStopModem.exchange(value) == value)
        return;
    saveSettings();
    emit forceDisplayboardOnStopModemChanged();
}

// Not saved, unlike the settings above; only the change is signalled.
void Modem::setInMenuSetting(bool value)
{
    if (inMenuSetting.exchange(value) != value)
        emit inMenuSettingChanged();
}

// The signal goes out after the lock is released, since a directly connected slot may call
// getSimNumber, which takes the same mutex.
void Modem::setSimNumber(const QString &value)
{
    {
        QMutexLocker locker(&m_mutex);
        if (simNumber == value)
            return;
        simNumber = value;
    }
    emit simNumberChanged();
}

void Modem::setNetworkOperator(const QString &value)
{
    {
        QMutexLocker locker(&m_mutex);
        if (networkOperator == value)
            return;
        networkOperator = value;
    }
    emit networkOperatorChanged();
}

void Modem::setStatus(int status)
{
    if (modemStatus.exchange(status) != status)
        emit modemStatusChanged();
}

// --- phone list

QString Modem::getPhoneNumber(int index) const
{
    QMutexLocker locker(&m_mutex);
    return index >= 0 && index < m_phoneNumbers.size() ? m_phoneNumbers.at(index) : QString();
}

namespace {

// A number as the modem's commands carry it: without blanks.
QString compact(const QString &number)
{
    // remove changes the string in place, so it works on a copy.
    return QString(number).remove(QLatin1Char(' '));
}

} // namespace

void Modem::setPhoneNumber(int index, const QString &number)
{
    // The number goes into AT command texts: a CR, a quote or a ';' there
    // would end or extend the command.
    const QString value = compact(number);
    // An empty number is allowed: it blanks an entry while the others keep their index. A negative
    // index or a text that is no phone number changes nothing.
    if (index < 0 || (!value.isEmpty() && !SmsRecord::isPhoneNumber(value)))
        return;
    {
        QMutexLocker locker(&m_mutex);
        // An index past the end appends instead of leaving a gap: with two numbers stored, index 7
        // puts the new one at index 2.
        if (index < m_phoneNumbers.size())
            m_phoneNumbers[index] = value;
        else
            m_phoneNumbers.append(value);
    }
    // Called after the lock has ended, so the saving code can read the phone list through the
    // locking getters.
    saveSettings();
}

void Modem::resetListPhoneNumber()
{
    {
        QMutexLocker locker(&m_mutex);
        m_phoneNumbers.clear();
    }
    saveSettings();
}

QVariantList Modem::getListPhoneNumber() const
{
    QVariantList list;
    // Walks a copy taken under the lock, so the list may change meanwhile.
    for (const QString &number : phoneNumbers())
        list << number;
    return list;
}

QStringList Modem::phoneNumbers() const
{
    QMutexLocker locker(&m_mutex);
    return m_phoneNumbers;
}

// Replaces the whole list without saving it. Numbers that are not valid are dropped and later ones
// move up: with the second of three rejected, the third ends at index 1.
void Modem::setPhoneNumbers(const QStringList &numbers)
{
    QStringList valid;
    for (const QString &number : numbers) {
        if (SmsRecord::isPhoneNumber(compact(number)))
            valid << compact(number);
    }
    QMutexLocker locker(&m_mutex);
    m_phoneNumbers = valid;
}

// --- link and timers

void Modem::writeRaw(const QByteArray &text)
{
    if (serial)
        serial->serialOutText(channelMask(), 0, QString::fromLatin1(text));
}

// Starts the wait for an answer. handleTimeOut takes a counter of 0 as the end of that wait.
void Modem::armReplyTimer(unsigned ticks)
{
    m_replyTimer->counter() = ticks;
}

void Modem::disarmReplyTimer()
{
    m_replyTimer->stop();
}

void Modem::sendCommand(const QByteArray &text, int newStatus)
{
    if (modemSerialType == ModemEnum::SER_NONE)
        return;
    // The status is set before the text is written, so a quick reply already meets the status that
    // belongs to it.
    setStatus(newStatus);
    writeRaw(text);
    // The wait depends on the status just set: an SMS text and the answering of a call have their
    // own times, and other commands share REPLY_TICKS.
    armReplyTimer(newStatus == ModemEnum::MODEM_STATUS_SENDING_MSG ? SMS_TEXT_TICKS
                  : newStatus == ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL ? CALL_TICKS
                                                                                       : REPLY_TICKS);
    emit atCommandEvent(QString::fromLatin1(text));
}

// Puts the modem back to the start of its bring-up. With the status at RESET and the reply timer
// stopped, the next process sends AT again unless the modem type is disabled. The first reset sets
// errorReported whether it prints or not, and while that stays set later resets print nothing.
void Modem::reset(const QByteArray &reply, bool print)
{
    if (!errorReported) {
        if (print && !reply.isEmpty()) {
            printModemWord("ERROR");
            // Skips the blanks and colons in front of the reason: ": 30" prints "30", and a reply
            // of nothing else leaves just the ERROR line.
            int first = 0;
            while (first < reply.size() && (reply.at(first) == ' ' || reply.at(first) == ':'))
                ++first;
            if (first < reply.size())
                printLine(QString::fromLatin1(reply.mid(first)) + QStringLiteral("\r\n"));
        }
        errorReported = true;
    }
    setNetworkOperator(QString());
    networkSignal = NO_SIGNAL;
    emit networkSignalChanged();
    setStatus(ModemEnum::MODEM_STATUS_RESET);
    disarmReplyTimer();
}

// --- printouts

void Modem::printLine(const QString &text)
{
    if (printer)
        printer->printText(0, 0, text);
}

void Modem::printModemWord(const char *word)
{
    // The translated format is used only when it keeps its one "%s"; the
    // word goes in as text, never through a format.
    const QString source = QStringLiteral("MODEM: %s");
    QString format = QCoreApplication::translate("Wenlo::Vek3::UI::Modem", "MODEM: %s");
    // Counting the percent signs as well rejects a translation such as "100% MODEM: %s", which has
    // two of them.
    if (format.count(QLatin1Char('%')) != 1 || format.count(QStringLiteral("%s")) != 1)
        format = source;
    printLine(format.replace(QStringLiteral("%s"), QCoreApplication::translate("Wenlo::Vek3::UI::Modem", word))
              + QStringLiteral("\r\n"));
}

// --- calls

void Modem::answerModem()
{
    if (modemSerialType == ModemEnum::SER_NONE)
        return;
    setStatus(ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL);
    writeRaw("ATA\r");
    // If the status is still the same when these ticks have run out, handleTimeOut hangs up in
    // calling mode.
    armReplyTimer(CALL_TICKS);
    emit atCommandEvent(QStringLiteral("ATA\r"));
}

void Modem::sendCallingModem()
{
    // Only the first entry of the list is dialled. getPhoneNumber returns an empty text for an
    // empty list, and then no call is made.
    const QString number = getPhoneNumber(0);
    if (modemSerialType == ModemEnum::SER_NONE || number.isEmpty())
        return;
    writeRaw("ATD " + number.toUtf8() + "\r\n");
    armReplyTimer(CALL_TICKS);
    setStatus(ModemEnum::MODEM_STATUS_IN_CALLING);
}

bool Modem::modemInCalling() const
{
    // The status is read once, so both comparisons see the same value. They rely on the order of
    // the enum: a status inserted between the two bounds would count as being in a call.
    const int status = modemStatus;
    return isCallingMode() && status >= ModemEnum::MODEM_STATUS_IN_CALLING
           && status <= ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL;
}

void Modem::disconnectingModem()
{
    const int status = modemStatus;
    // escapeRunning turns away a second request while the plus signs are still going out;
    // otherwise two sequences would mix on the line.
    if (modemSerialType == ModemEnum::SER_NONE || !isCallingMode() || escapeRunning
        || (status != ModemEnum::MODEM_STATUS_IN_CALLING && status != ModemEnum::MODEM_STATUS_CONNECTED_CALL
            && status != ModemEnum::MODEM_STATUS_INCOMING_CALL
            && status != ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL))
        return;
    disarmReplyTimer();
    Utils::showInfoMessage(QStringLiteral("Wait please...."), 6000, PROGRESS_COLOR);
    // Until the call is connected the modem still reads commands, so ATH can go out at once.
    if (status != ModemEnum::MODEM_STATUS_CONNECTED_CALL) {
        hangUp();
        return;
    }
    // A connected call needs the escape to command mode first: "+" three
    // times with pauses, each step on a timer so the GUI thread goes on.
    escapeRunning = true;
    escapeStep(0);
}

// Sends one plus and books the next step. Starting at 0 it writes at 0, 1 and 2, with a pause
// after each, and at 3 it hangs up, so escapePausesMs must have three entries. The timer is bound
// to this object, so no step runs after the modem is destroyed.
void Modem::escapeStep(int plusSent)
{
    if (plusSent == 3) {
        escapeRunning = false;
        hangUp();
        return;
    }
    writeRaw("+");
    QTimer::singleShot(escapePausesMs.at(size_t(plusSent)), this, [this, plusSent] { escapeStep(plusSent + 1); });
}

// Takes the call as ended without waiting for a reply. READY has no case in initialisationStep, so
// no bring-up command follows.
void Modem::hangUp()
{
    writeRaw("ATH\r\n");
    printModemWord("DISCONNECTED");
    setStatus(ModemEnum::MODEM_STATUS_READY);
}

void Modem::ringReceived()
{
    setStatus(ModemEnum::MODEM_STATUS_INCOMING_CALL);
    if (Application *app = application()) {
        // One second of 1000 Hz on the internal sound only. Without installed devices the default
        // setSound does nothing.
        if (SystemHw *hw = app->systemHw())
            LinkDevices::installed().setSound(*hw, 1000, 1000, false, true);
    }
}

// Changes the status alone; unlike reset it leaves the operator, the signal and the reply timer as
// they are.
void Modem::modemStatusReset()
{
    if (modemStatus != ModemEnum::MODEM_STATUS_RESET)
        setStatus(ModemEnum::MODEM_STATUS_RESET);
}

// --- the periodic step

void Modem::process()
{
    if (modemSerialType == ModemEnum::SER_NONE)
        return;
    // A running reply timer means an answer is still awaited, so the next command holds back. A
    // command that gets no answer is caught by handleTimeOut below, which sets RESET, and the
    // following process starts again with AT.
    if (modemType != ModemEnum::MODEM_TYPE_DISABLED && !m_replyTimer->isRunning())
        initialisationStep();
    handleTimeOut();
    if (isSmsMode()) {
        pollSms();
        sendNextSms();
    }
}

// Sends the one command that follows from the current status. A SENDING status matches no case, so
// the sequence stands still until the status has moved on to the matching SENT one. A new command
// needs its own pair of statuses and a place in this chain.
void Modem::initialisationStep()
{
    const bool usb = modemSerialType == ModemEnum::MODEM_USB;
    switch (modemStatus) {
    case ModemEnum::MODEM_STATUS_RESET:
        sendCommand("AT\r", ModemEnum::MODEM_STATUS_SENDING_AT);
        break;
    case ModemEnum::MODEM_STATUS_SENT_AT:
        sendCommand(usb ? "AT^CURC=0\r" : "AT&F\r", ModemEnum::MODEM_STATUS_SENDING_ATF);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATF:
        // Turns the echo off. It has to follow AT&F, which brings back the factory settings, echo
        // included.
        sendCommand("ATE0\r", ModemEnum::MODEM_STATUS_SENDING_ATE);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATE:
        sendCommand("AT+CREG=1\r", ModemEnum::MODEM_STATUS_SENDING_ATCREG);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATCREG:
        // A USB modem skips AT+CNUM and goes straight to AT+CMGF=1; the serial ones reach the same
        // command one step later, through SENT_ATCNUM.
        if (usb)
            sendCommand("AT+CMGF=1\r", ModemEnum::MODEM_STATUS_SENDING_ATCMGF);
        else
            sendCommand("AT+CNUM\r", ModemEnum::MODEM_STATUS_SENDING_ATCNUM);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATCNUM:
        sendCommand("AT+CMGF=1\r", ModemEnum::MODEM_STATUS_SENDING_ATCMGF);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATCMGF:
        sendCommand("AT+CSMS=1\r", ModemEnum::MODEM_STATUS_SENDING_ATCSMS);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATCSMS:
        sendCommand("AT+COPS?\r", ModemEnum::MODEM_STATUS_SENDING_ATCOPS);
        break;
    case ModemEnum::MODEM_STATUS_SENT_ATCOPS:
        sendCommand("AT+CSQ\r", ModemEnum::MODEM_STATUS_SENDING_ATCSQ);
        break;
    default:
        break;
    }
}

void Modem::handleTimeOut()
{
    const int status = modemStatus;
    // The wait has not run out. Only the pause after a message is ended here, when its timer was
    // stopped instead of running down, so that the status cannot stay there.
    if (m_replyTimer->counter() != 0) {
        if (!m_replyTimer->isRunning() && status == ModemEnum::MODEM_STATUS_WAIT_AFTER_MESSAGE)
            setStatus(ModemEnum::MODEM_STATUS_READY);
        return;
    }
    disarmReplyTimer();
    if (status == ModemEnum::MODEM_STATUS_WAIT_AFTER_MESSAGE) {
        setStatus(ModemEnum::MODEM_STATUS_READY);
    } else if (isCallingMode()
               && (status == ModemEnum::MODEM_STATUS_IN_CALLING
                   || status == ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL)) {
        // A call that was not established in time is hung up before the bring-up starts again, so
        // AT does not go out during a call attempt.
        writeRaw("ATH\r\n");
        printModemWord("DISCONNECTED");
        setStatus(ModemEnum::MODEM_STATUS_RESET);
    } else if (status != ModemEnum::MODEM_STATUS_RESET) {
        // The empty reply and false keep a silent modem from printing an ERROR line. A status
        // already at RESET is left out, as there is nothing to undo.
        reset(QByteArray(), false);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
