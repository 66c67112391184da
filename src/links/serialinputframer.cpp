/*
 * Splits a partner's bytes into inputs with a state machine that works one byte at a time. feed
 * hands the bytes to take, which opens an input through begin and closes it through finish, which
 * passes it on, or drop, which discards it. feed does not look at the time-out, so the owner has
 * to call expire as well, with times from the same clock. State survives between calls, so an
 * input may arrive in pieces of whatever size.
 */
#include "links/serialinputframer.h"

#include "links/linkslogging.h"
#include "links/serialleadbytes.h"

#include <cctype>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SerialLeadBytes;


// The whole length of a binary input, lead byte included: the header
// ("R", blank, kind) and the fields its reader takes; 0 for other bytes.
int fixedLength(char lead)
{
    // The first 1 in each sum is the lead byte and the 3 after it the header. SUB gives 1 + 3 + 3
    // + 1 = 8, so begin leaves 7 bytes to wait for.
    switch (lead) {
    case SUB:
        return 1 + 3 + 3 + 1;
    case SYN:
        return 1 + 3 + 3 + 4 + 1;
    case NAK:
        return 1 + 3 + 1 + 10;
    case DLE:
        return 1 + 3 + 3 + 4 + 10;
    case DC1:
        return 1 + 3 + 3 + 5 + 1 + 3 + 3 + 3 + 1;
    case ETB:
        return 1 + 3 + 5 + 3 + 3 + 3 + 10 + 8;
    case ESC:
        return 1 + 3 + 6 + 5 + 3 + 3 + 3 + 10 + 8;
    case DC3:
        return 1 + 3 + 1 + 5 + 3 + 3 + 5 + 3 + 3 + 1 + 10 + 1 + 5 + 1;
    default:
        return 0;
    }
}

bool isAlnum(char byte)
{
    // The cast matters where char is signed: a byte from 0x80 up would reach isalnum as a negative
    // number, which is undefined behaviour.
    return std::isalnum(static_cast<unsigned char>(byte)) != 0;
}

bool isPrint(char byte)
{
    return std::isprint(static_cast<unsigned char>(byte)) != 0;
}

} // namespace

SerialInputFramer::SerialInputFramer(qintptr partner)
    : m_partner(partner)
{
}

bool SerialInputFramer::isControlByte(char byte)
{
    // TAB and '$' are missing here although they begin inputs: inside a fixed-length input they
    // count as data and do not cut it.
    switch (byte) {
    case DLE:
    case DC1:
    case DC3:
    case NAK:
    case SYN:
    case ETB:
    case CAN:
    case EM:
    case SUB:
    case ESC:
        return true;
    default:
        return false;
    }
}

void SerialInputFramer::feed(const char *data, int size, qint64 nowMs, QByteArrayList &out)
{
    m_nowMs = nowMs;
    for (int i = 0; i < size; ++i)
        take(data[i], out);
    // Bytes outside inputs need nothing more.
    flushRun(out);
}

bool SerialInputFramer::expire(qint64 nowMs, qint64 timeoutMs, QByteArrayList &out)
{
    if (m_state == State::Between || nowMs - m_begunMs < timeoutMs)
        return false;
    // The skipped frame was logged and discarded when it passed the limit, so there is nothing
    // more to report; this just lets the next lead byte be recognised again.
    if (m_state == State::SkipFrame) {
        m_state = State::Between;
        return false;
    }
    if (m_state == State::Frame) {
        qCInfo(lcLinks).noquote() << QStringLiteral("Serial partner %1: a frame not whole within %2 ms dropped")
                                         .arg(m_partner)
                                         .arg(timeoutMs);
        drop(nullptr);
        return true;
    }
    qCInfo(lcLinks).noquote() << QStringLiteral("Serial partner %1: an input not whole within %2 ms read as it is")
                                     .arg(m_partner)
                                     .arg(timeoutMs);
    finish(out);
    return true;
}

void SerialInputFramer::discard()
{
    drop(nullptr);
    m_run.clear();
}

void SerialInputFramer::take(char byte, QByteArrayList &out)
{
    switch (m_state) {
    case State::Between:
        if (fixedLength(byte) != 0 || byte == TAB || byte == EM || byte == CAN || byte == '$') {
            begin(byte, out);
            return;
        }
        m_run.append(byte);
        if (m_run.size() >= RUN_LIMIT)
            flushRun(out);
        return;
    case State::Frame:
        m_input.append(byte);
        // Other control bytes stay in the frame. A second TAB is kept too, and readJsonFrame
        // starts over when it meets it.
        if (byte == STX)
            finish(out);
        else if (m_input.size() > INPUT_LIMIT) {
            drop("a frame longer than the limit dropped");
            // Must follow drop, which sets the state to Between; in that state the rest of the
            // frame would be taken for new inputs.
            m_state = State::SkipFrame;
        }
        return;
    case State::SkipFrame:
        if (byte == TAB)
            begin(byte, out);
        else if (byte == STX)
            m_state = State::Between;
        return;
    case State::Fixed:
        if (isControlByte(byte)) {
            // The short input goes out before begin replaces m_input, so its reader still gets the
            // part that came.
            finish(out);
            begin(byte, out);
            return;
        }
        m_input.append(byte);
        if (--m_left == 0)
            finish(out);
        return;
    case State::LineToCrLf:
    case State::LineToCr: {
        const bool crEnds = m_state == State::LineToCr;
        if (isControlByte(byte)) {
            finish(out);
            begin(byte, out);
            return;
        }
        // Looked up before the append, since afterwards the last byte is the new one.
        const bool previousCr = m_input.endsWith('\r');
        m_input.append(byte);
        // An LF without a CR before it ends either kind of line as well, being neither CR nor
        // printable. In an EM line a CR alone does not end it. The limit counts the lead byte.
        const bool ended = (byte == '\r' && crEnds) || (byte == '\n' && previousCr && !crEnds)
                           || (byte != '\r' && !isPrint(byte)) || m_input.size() >= LINE_LIMIT;
        if (ended)
            finish(out);
        return;
    }
    case State::Token:
        m_input.append(byte);
        if (isAlnum(byte) && m_input.size() < LINE_LIMIT)
            return;
        // The byte that ended the token is already in m_input and stays there, even if it is a
        // control byte. For "$START" the same buffer goes on growing, so marker and upload leave
        // as one input.
        if (m_input.startsWith("$START")) {
            m_state = State::Upload;
            return;
        }
        finish(out);
        return;
    case State::Upload:
        m_input.append(byte);
        if (endsUpload(byte))
            finish(out);
        else if (m_input.size() > INPUT_LIMIT)
            drop("an upload longer than the limit dropped");
        return;
    }
}

void SerialInputFramer::begin(char lead, QByteArrayList &out)
{
    // Bytes collected before the lead byte go out first, which keeps out in the order of arrival.
    flushRun(out);
    m_begunMs = m_nowMs;
    m_input = QByteArray(1, lead);
    m_token.clear();
    if (lead == TAB) {
        m_state = State::Frame;
    } else if (lead == '$') {
        m_state = State::Token;
    } else if (lead == EM) {
        m_state = State::LineToCrLf;
    } else if (lead == CAN) {
        m_state = State::LineToCr;
    } else {
        m_state = State::Fixed;
        // The lead byte is already in m_input, hence one less.
        m_left = fixedLength(lead) - 1;
    }
}

void SerialInputFramer::finish(QByteArrayList &out)
{
    out.append(m_input);
    m_input.clear();
    m_token.clear();
    m_state = State::Between;
}

void SerialInputFramer::flushRun(QByteArrayList &out)
{
    if (m_run.isEmpty())
        return;
    out.append(m_run);
    m_run.clear();
}

// A null why drops silently, for callers that have logged already or have nothing to log.
void SerialInputFramer::drop(const char *why)
{
    if (why)
        qCWarning(lcLinks).noquote() << QStringLiteral("Serial partner %1: %2 (%3 bytes)")
                                            .arg(m_partner)
                                            .arg(QLatin1String(why))
                                            .arg(INPUT_LIMIT);
    m_input.clear();
    m_token.clear();
    m_state = State::Between;
}

bool SerialInputFramer::endsUpload(char byte)
{
    // A '$' starts a new token even in the middle of another, so "$ST$STOP1" followed by CR still
    // ends the upload: the CR closes "$STOP1". Another token is forgotten at its end and the
    // upload goes on.
    if (byte == '$') {
        m_token = QByteArray(1, byte);
        return false;
    }
    if (m_token.isEmpty())
        return false;
    if (isAlnum(byte) && m_token.size() < LINE_LIMIT) {
        m_token.append(byte);
        return false;
    }
    const bool stop = m_token.startsWith("$STOP");
    m_token.clear();
    return stop;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
