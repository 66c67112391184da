// SMS mode of the modem: the queue of events to text, the polling of the
// signal and the unread messages, sending with its retries, reception of the
// listed messages and their deletion.

#include "links/modem.h"

#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "links/modemreply.h"
#include "links/serial.h"
#include "links/smsrecord.h"
#include "models/eventflagbits.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int HIGHEST_SMS_CHANNEL = 240;
constexpr int STOP_RECORD_CODE = 255;
constexpr int HEADER_LIMIT = 31; // the command text of at most 32 bytes with its zero
constexpr int REMEMBERED_RECORDS = 256;

// The context is written out because a free function has no tr() of its own; it must stay equal to
// the qualified class name.
QString translated(const char *source)
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Modem", source);
}

// A translated format used only when it keeps the conversions of its source
// in order; the values go in as text.
QString filled(const char *source, const QStringList &conversions, const QStringList &values)
{
    // Each conversion is looked for behind the previous one. If a translation of "Num:%u Event:%s"
    // puts %s first, no %s is found after %u and the source text is used instead; an extra percent
    // sign has the same effect. Callers must give one value for each conversion.
    QString format = translated(source);
    int at = 0;
    for (const QString &conversion : conversions) {
        at = format.indexOf(conversion, at);
        if (at < 0)
            break;
        at += conversion.size();
    }
    if (at < 0 || format.count(QLatin1Char('%')) != conversions.size())
        format = QString::fromLatin1(source);
    QString result;
    int from = 0;
    for (int i = 0; i < conversions.size(); ++i) {
        const int position = format.indexOf(conversions.at(i), from);
        // Values are added to the result and not searched again, so a percent sign inside one does
        // no harm.
        result += format.mid(from, position - from) + values.at(i);
        from = position + conversions.at(i).size();
    }
    return result + format.mid(from);
}

} // namespace

// Queues one entry for each non-empty phone number, so one event with three numbers gives three
// texts. Bib number 0 is ignored, and an event carrying KEYB_FLAG passes whatever its physical
// channel.
void Modem::enqueue_SMS(char reason, int bibNumber, int run, int logicalChannel, int physicalChannel, qint64 ticks,
                        qint64 flags)
{
    if (!isSmsMode() || bibNumber == 0)
        return;
    if (!((logicalChannel >= 0 && logicalChannel <= HIGHEST_SMS_CHANNEL) || logicalChannel == Vek3Enum::QSTOP))
        return;
    // Events that came in by SMS or radio modem are not sent on.
    if (!(flags & EventBits::KEYB_FLAG)
        && (physicalChannel == Vek3Enum::QSMS_CODE || physicalChannel == Vek3Enum::QRADIO_MODEM_CODE))
        return;
    QMutexLocker locker(&m_mutex);
    for (const QString &number : qAsConst(m_phoneNumbers)) {
        if (!number.isEmpty())
            smsQueue.enqueue({bibNumber, run, logicalChannel, physicalChannel, reason, number, ticks});
    }
}

QList<SmsEntry> Modem::queuedSms() const
{
    QMutexLocker locker(&m_mutex);
    return smsQueue;
}

// The first poll lists all stored messages; after that the signal query and the listing of unread
// ones alternate. Because it waits for READY, it can't cut into a text being sent or a run of
// deletions.
void Modem::pollSms()
{
    if (m_pollTimer->counter() != 0 || modemStatus != ModemEnum::MODEM_STATUS_READY)
        return;
    switch (smsPollPhase) {
    case 0:
        // Messages already read yield no record, since receiveSms asks for unread ones only, but
        // their indexes are collected and so they get deleted.
        sendCommand("AT+CMGL=\"ALL\"\r", ModemEnum::MODEM_STATUS_SENDING_ATCMGL);
        smsPollPhase = 1;
        break;
    case 1:
        sendCommand("AT+CSQ\r", ModemEnum::MODEM_STATUS_SENDING_ATCSQ);
        smsPollPhase = 2;
        break;
    default:
        sendCommand("AT+CMGL=\"REC UNREAD\"\r", ModemEnum::MODEM_STATUS_SENDING_ATCMGL);
        smsPollPhase = 1;
        break;
    }
    m_pollTimer->counter() = POLL_TICKS;
}

// Starts at most one text per call. The running reply timer also blocks it, which is how
// smsConfirmed puts a gap between two messages.
void Modem::sendNextSms()
{
    if (modemStatus != ModemEnum::MODEM_STATUS_READY || m_replyTimer->isRunning() || networkSignal == NO_SIGNAL)
        return;
    QMutexLocker locker(&m_mutex);
    // Nothing to send: the status stays, so the interface sees no flicker.
    if (smsBody.isEmpty() && smsQueue.isEmpty())
        return;
    // The last text was not confirmed: it is offered again first.
    const bool resend = !smsBody.isEmpty();
    // On a resend the entry stays empty and the stored header is used again, so nothing is taken
    // from the queue or printed twice.
    const SmsEntry entry = resend ? SmsEntry() : smsQueue.dequeue();
    // The command takes 11 characters besides the number, so the limit leaves room for a number of
    // 20.
    if (!resend)
        smsHeader = ("AT+CMGS=\"" + entry.phoneNumber.toLatin1() + "\"\r").left(HEADER_LIMIT);
    const QByteArray header = smsHeader;
    locker.unlock();

    // Leaving READY before the slower printing and composing marks the dialogue as busy.
    setStatus(ModemEnum::MODEM_STATUS_CHECK_SENDING_MSG);
    if (!resend) {
        if (printer) {
            // One lock spans both lines, so other output can't come between them.
            QMutexLocker printLocker(&printer->mutex);
            printer->printText(1, 0, filled("Sending %s:", {QStringLiteral("%s")}, {entry.phoneNumber}));
            printer->printText(0, 0,
                               filled("Num:%u Event:%s", {QStringLiteral("%u"), QStringLiteral("%s")},
                                      {QString::number(entry.bibNumber),
                                       Utils::getLogicalChannelString(uint(entry.logicalChannel))})
                                   + QStringLiteral("\r\n"));
        }
        SmsRecord::Fields fields;
        fields.reason = entry.reason;
        fields.bibNumber = entry.bibNumber;
        fields.recordChannel = entry.logicalChannel == Vek3Enum::QSTOP ? STOP_RECORD_CODE : entry.logicalChannel;
        fields.physicalCode = serial ? serial->channelCode(entry.physicalChannel).toLatin1() : QByteArray();
        fields.run = entry.run;
        fields.ticks = entry.ticks;
        const QByteArray text = SmsRecord::encode(SmsRecord::write(fields)) + SmsRecord::CTRL_Z;
        smsBody.clear();
        smsBody.append(text.constData(), text.size(), text.size());
    }
    sendCommand(header, ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG);
    // If sendCommand left the status as it was, the dialogue would be stuck here; back in READY, a
    // later call finds smsBody filled and offers it again.
    if (modemStatus == ModemEnum::MODEM_STATUS_CHECK_SENDING_MSG)
        setStatus(ModemEnum::MODEM_STATUS_READY);
}

// Runs once the modem has prompted for the text; the Ctrl-Z appended in sendNextSms ends the entry
// and makes the modem send it.
void Modem::sendSmsText()
{
    sendCommand(smsBody.takeAll(), ModemEnum::MODEM_STATUS_SENDING_MSG);
}

void Modem::smsConfirmed()
{
    errorReported = false;
    smsRetryCount = 0;
    // A body left over here would make sendNextSms treat the confirmed text as unsent.
    smsBody.clear();
    ++smsSentCount;
    setStatus(ModemEnum::MODEM_STATUS_WAIT_AFTER_MESSAGE);
    printLine(translated("Message sent") + QStringLiteral("\r\n"));
    armReplyTimer(REPLY_TICKS);
}

// Counting from zero, the first four errors send the recipient line again and the fifth gives up
// and resets the modem.
void Modem::smsFailed()
{
    if (++smsRetryCount < SMS_ATTEMPTS) {
        QMutexLocker locker(&m_mutex);
        // Copied under the lock, which is released before the command is written to the link.
        const QByteArray header = smsHeader;
        locker.unlock();
        sendCommand(header, ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG);
        return;
    }
    smsRetryCount = 0;
    // Ends a text entry the modem may still be in, so that later commands aren't taken as message
    // text.
    writeRaw(QByteArray(1, SmsRecord::CTRL_Z));
    Utils::showInfoMessage(isCallingMode() ? QStringLiteral("MODEM DISCONNECTED") : QStringLiteral("SMS NOT SENT"),
                           3000, WARNING_COLOR);
    reset(QByteArray(), true);
}

void Modem::receiveSms(ModemLineReader &reader)
{
    // Armed again for each message, so a long listing doesn't time out as long as messages keep
    // coming.
    armReplyTimer(REPLY_TICKS);
    const QByteArray header = reader.readModemLine(false);
    const QByteArray text = reader.readModemLine(false);
    unsigned index = 0;
    QByteArray record;
    if (check_SMS(header, text, index, false, &record)) {
        const RunningRace *race = runningRace;
        const bool showStop = race && race->isSingleGroupStart() && forceDisplayboardOnStopModem;
        reader.applySmsRecord(record, showStop);
    }
    // Zero is treated as no index. Rejected messages are collected too, so they don't pile up in
    // the modem's storage.
    if (index != 0) {
        QMutexLocker locker(&m_mutex);
        if (!listedIndexes.contains(index))
            listedIndexes.append(index);
    }
}

// Takes the mutex itself, so a caller must not hold it.
bool Modem::isListedSender(const QString &sender) const
{
    QMutexLocker locker(&m_mutex);
    for (const QString &number : m_phoneNumbers) {
        if (SmsRecord::isSameNumber(number, sender))
            return true;
    }
    return false;
}

bool Modem::check_SMS(const QByteArray &header, const QByteArray &text, unsigned &index, bool all,
                      QByteArray *record)
{
    // Set before the first return, because receiveSms needs the index even when the message is
    // rejected.
    index = SmsRecord::indexOf(header);
    if ((!all && !SmsRecord::isUnread(header)) || text.isEmpty())
        return false;
    const QByteArray plain = SmsRecord::decode(text);
    // The scrambling proves nothing about the sender: only the phone list
    // may put times into the race.
    if (plain.isEmpty() || plain.at(0) != 'R' || !isListedSender(SmsRecord::senderOf(header))) {
        printLine(QString::fromLatin1(text) + QStringLiteral("\r\n"));
        return false;
    }
    const QByteArray fields = plain.left(SmsRecord::RECORD_SIZE - 1);
    {
        QMutexLocker locker(&m_mutex);
        if (receivedRecords.contains(fields))
            return false;
        receivedRecords.append(fields);
        // Beyond 256 records the oldest is forgotten, and a repeat of that one would count as new.
        while (receivedRecords.size() > REMEMBERED_RECORDS)
            receivedRecords.removeFirst();
    }
    if (record)
        *record = fields;
    return true;
}

void Modem::nextDeletion()
{
    QMutexLocker locker(&m_mutex);
    if (listedIndexes.isEmpty()) {
        locker.unlock();
        setStatus(ModemEnum::MODEM_STATUS_READY);
        return;
    }
    // Only what was listed: a message that arrived since stays for the next
    // listing.
    const unsigned index = listedIndexes.takeFirst();
    // The index has left the list before its command goes out, so each OK moves on to another
    // message.
    locker.unlock();
    sendCommand("AT+CMGD=" + QByteArray::number(index) + "\r", ModemEnum::MODEM_STATUS_SENDING_CMGD);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
