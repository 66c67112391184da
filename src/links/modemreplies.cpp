// What each reply of the modem does in each state of the dialogue.

#include "links/modem.h"

#include "app/timersoftware.h"
#include "app/utils.h"
#include "links/modemreply.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The text between the first pair of double quotes from position from.
QString quoted(const QByteArray &text, int from = 0)
{
    // A negative position or a missing quote gives an empty text; 0,0,"NET" gives NET.
    const int open = from < 0 ? -1 : text.indexOf('"', from);
    const int close = open < 0 ? -1 : text.indexOf('"', open + 1);
    return close < 0 ? QString() : QString::fromLatin1(text.mid(open + 1, close - open - 1));
}

} // namespace

// The same token can mean different things, so most cases combine it with the current status and
// then move that status on. Replies that span several lines are drained here, up to a second of
// silence, so that their closing lines don't come back as tokens of their own.
void Modem::handleReply(int token, ModemLineReader &reader)
{
    using namespace ModemReply;
    switch (token) {
    case OK:
        handleOk(reader);
        break;
    case ERROR:
        handleError(reader);
        break;
    case CNUM: {
        disarmReplyTimer();
        const QByteArray parameters = reader.readModemLine(false);
        const int comma = parameters.indexOf(',');
        // The search starts behind the first comma because the field before it may be quoted as
        // well: "Own","+123",145 gives +123. Without a comma the number is cleared.
        setSimNumber(comma < 0 ? QString() : quoted(parameters, comma + 1));
        // A modem with several numbers sends several such lines; a later one must not pull the
        // dialogue back once it has moved on.
        if (modemStatus == ModemEnum::MODEM_STATUS_SENDING_ATCNUM)
            setStatus(ModemEnum::MODEM_STATUS_SENT_ATCNUM);
        break;
    }
    case CSMS:
        disarmReplyTimer();
        reader.readModemLine(true);
        setStatus(ModemEnum::MODEM_STATUS_SENT_ATCSMS);
        break;
    case COPS:
        disarmReplyTimer();
        setNetworkOperator(quoted(reader.readModemLine(false)));
        reader.readModemLine(true);
        setStatus(ModemEnum::MODEM_STATUS_SENT_ATCOPS);
        break;
    case CSQ:
        readSignalQuality(reader.readModemLine(false));
        // pollSms needs a zero counter and READY, so the counter is loaded before the status
        // changes; the other order could let a poll slip out at once.
        m_pollTimer->counter() = POLL_TICKS;
        disarmReplyTimer();
        reader.readModemLine(true);
        setStatus(ModemEnum::MODEM_STATUS_READY);
        break;
    case CMT:
    case CML:
    case CMGL:
        receiveSms(reader);
        break;
    case CREG:
        break;
    case PROMPT:
        // Only a prompt that answers a recipient line may release the text; a stray one is
        // ignored.
        if (modemStatus == ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG)
            sendSmsText();
        break;
    case RING:
        if (!isCallingMode())
            break;
        if (inMenuSetting)
            ringReceived();
        else
            answerModem();
        printModemWord("CALL");
        break;
    case CONNECT:
        if (!isCallingMode())
            break;
        disarmReplyTimer();
        Utils::showInfoMessage(QStringLiteral("MODEM CONNECTED"), 3000, PROGRESS_COLOR);
        // Whether this side answered or dialled is kept in the status, because NO CARRIER reads it
        // later to decide on redialling.
        setStatus(modemStatus == ModemEnum::MODEM_STATUS_WAITING_ANSWER_INCOMING_CALL
                      ? ModemEnum::MODEM_STATUS_CONNECTED_ANSWER
                      : ModemEnum::MODEM_STATUS_CONNECTED_CALL);
        printModemWord("CONNECTED");
        break;
    case NO_CARRIER:
        disarmReplyTimer();
        if (isSmsMode())
            Utils::showInfoMessage(QStringLiteral("SMS NOT SENT"), 3000, WARNING_COLOR);
        else
            Utils::showInfoMessage(QStringLiteral("MODEM DISCONNECTED"), 3000, ERROR_COLOR);
        printModemWord("DISCONNECTED");
        // Only an outgoing call is dialled again; an answered one was the
        // other side's to make.
        if (modemStatus == ModemEnum::MODEM_STATUS_CONNECTED_CALL && !getPhoneNumber(0).isEmpty()) {
            // This wait holds up the receive worker, so no other reply is handled meanwhile.
            pause(1000);
            sendCallingModem();
            printModemWord("RECALLED");
        } else {
            setStatus(ModemEnum::MODEM_STATUS_READY);
        }
        break;
    default:
        break;
    }
}

// OK doesn't say which command it answers, so the status decides. In a status without a case it
// just stops the reply timer.
void Modem::handleOk(ModemLineReader &reader)
{
    disarmReplyTimer();
    // Read once, since process may change the status from the service thread; the case chosen and
    // the sum below must use the same value.
    const int status = modemStatus;
    switch (status) {
    case ModemEnum::MODEM_STATUS_SENDING_AT:
    case ModemEnum::MODEM_STATUS_SENDING_ATF:
    case ModemEnum::MODEM_STATUS_SENDING_ATE:
    case ModemEnum::MODEM_STATUS_SENDING_ATCNUM:
    case ModemEnum::MODEM_STATUS_SENDING_ATCMGF:
    case ModemEnum::MODEM_STATUS_SENDING_ATCNMI:
        // This relies on ModemStatus placing each follow-up state directly after its sending
        // state; a value inserted between them would break the sequence.
        setStatus(status + 1);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_ATCREG:
        // The modem may report its registration right after the "OK".
        pause(600);
        reader.readModemLine(true);
        setStatus(ModemEnum::MODEM_STATUS_SENT_ATCREG);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_ATCMGL:
    case ModemEnum::MODEM_STATUS_SENDING_CMGD:
        // The end of a listing and the end of a deletion continue alike: with indexes 3 and 7
        // listed, the listing's OK deletes 3, that OK deletes 7, and the next one returns to
        // READY.
        nextDeletion();
        break;
    case ModemEnum::MODEM_STATUS_SENDING_MSG:
        smsConfirmed();
        break;
    case ModemEnum::MODEM_STATUS_CHECK_ERROR:
        if (smsRetryCount < SMS_ATTEMPTS) {
            QMutexLocker locker(&m_mutex);
            const QByteArray header = smsHeader;
            locker.unlock();
            sendCommand(header, ModemEnum::MODEM_STATUS_SENDING_HEADER_MSG);
        }
        break;
    default:
        break;
    }
}

// Commands the dialogue can do without, such as the SIM number or the operator, are passed over on
// an error. A failed text goes to its retries, and an error in a status not named here resets the
// modem.
void Modem::handleError(ModemLineReader &reader)
{
    const int status = modemStatus;
    switch (status) {
    case ModemEnum::MODEM_STATUS_SENDING_ATCNUM:
        disarmReplyTimer();
        setSimNumber(QString());
        setStatus(ModemEnum::MODEM_STATUS_SENT_ATCNUM);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_ATCSMS:
    case ModemEnum::MODEM_STATUS_SENDING_ATCNMI:
        disarmReplyTimer();
        setStatus(status + 1);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_ATCMGL:
        disarmReplyTimer();
        // Indexes already collected stay in the list and are deleted after a later listing that
        // succeeds.
        setStatus(ModemEnum::MODEM_STATUS_READY);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_ATCOPS:
        disarmReplyTimer();
        reader.readModemLine(true);
        setStatus(ModemEnum::MODEM_STATUS_SENT_ATCOPS);
        break;
    case ModemEnum::MODEM_STATUS_SENDING_MSG:
        smsFailed();
        break;
    default:
        reset(reader.readModemLine(true), true);
        break;
    }
}

// Takes the number before the comma, so 17,0 gives 17. A missing, unreadable or 99 value leaves
// the last good signal in place for three replies in a row; the fourth sets NO_SIGNAL, which also
// stops sendNextSms. One good reading starts the count again.
void Modem::readSignalQuality(const QByteArray &parameters)
{
    const int comma = parameters.indexOf(',');
    bool ok = false;
    const int value = comma < 0 ? NO_SIGNAL : parameters.left(comma).trimmed().toInt(&ok);
    if (comma < 0 || !ok || value == NO_SIGNAL) {
        if (csqEmptyCount >= 3)
            networkSignal = NO_SIGNAL;
        else
            ++csqEmptyCount;
    } else {
        networkSignal = value;
        csqEmptyCount = 0;
    }
    emit networkSignalChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
