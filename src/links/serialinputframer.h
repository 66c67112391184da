#pragma once
// Cuts one serial partner's byte stream into whole inputs, so that the
// receive worker reads each input in one go and never waits for a partner
// in the middle of one: a partner that stops half-way, trickles or floods
// then holds up nobody but itself.
//
// An input begins with its lead byte and ends where its reader ends it: a
// JSON frame (TAB) at its STX; a binary request or time record at its fixed
// length; a printer line (EM) at CR LF, a swimming race line (CAN) at CR; an
// upload marker ('$') after its token, and an upload ("$START...") after the
// token of its "$STOP..." marker. A byte that begins a request ends a request
// or a line early and begins the next input, as the readers take it. Bytes
// that begin none of these (and the inputs only some settings read: climate
// lines, ALGE 8001 lines, modem replies) pass on as they come, in runs.
//
// An input that is not whole within the time-out, counted from its lead
// byte, ends: a JSON frame is dropped; another input is handed on cut, so
// that its reader answers it as a half input (its negative reply). An input
// past INPUT_LIMIT is dropped, a frame up to its end. Either way a log line
// names the partner, and the next lead byte begins the next input.
//
// Thread rules: not thread-safe; its owner serialises every call.

#include <QByteArray>
#include <QByteArrayList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SerialInputFramer
{
public:
    // The longest input a partner may send (a JSON frame, an upload).
    static constexpr int INPUT_LIMIT = 4 * 1024 * 1024;
    // Bytes outside inputs pass on in runs of at most this many.
    static constexpr int RUN_LIMIT = 4096;
    // A line or a token ends where the receive buffer of a reader ends.
    static constexpr int LINE_LIMIT = 254;

    // partner names it in log lines.
    explicit SerialInputFramer(qintptr partner = -1);

    // Takes bytes that came at nowMs (a monotonic time); appends the inputs
    // that are now whole, and the runs of other bytes, to out in order.
    void feed(const char *data, int size, qint64 nowMs, QByteArrayList &out);
    // Ends the open input when it began timeoutMs or more before nowMs;
    // true when it ended (a cut input is appended to out).
    bool expire(qint64 nowMs, qint64 timeoutMs, QByteArrayList &out);
    // Forgets the open input: its partner has gone.
    void discard();
    bool hasOpenInput() const { return m_state != State::Between; }

    // The bytes that begin a request and end an input that is not a frame.
    static bool isControlByte(char byte);

private:
    // SkipFrame: the rest of a frame dropped for its length, up to its STX
    // or the next TAB.
    enum class State { Between, Frame, SkipFrame, Fixed, LineToCrLf, LineToCr, Token, Upload };

    void take(char byte, QByteArrayList &out);
    void begin(char lead, QByteArrayList &out);
    void finish(QByteArrayList &out);
    void flushRun(QByteArrayList &out);
    void drop(const char *why);
    // Within an upload: follows the tokens that begin with '$'; true once
    // byte ends a "$STOP..." token.
    bool endsUpload(char byte);

    const qintptr m_partner;
    State m_state = State::Between;
    QByteArray m_input;
    QByteArray m_run;
    // Bytes a fixed-length input still needs.
    int m_left = 0;
    qint64 m_begunMs = 0;
    // The time of the bytes being taken.
    qint64 m_nowMs = 0;
    // The '$' token being read inside an upload; empty outside one.
    QByteArray m_token;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
