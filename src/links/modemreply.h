#pragma once
// The replies a GSM modem gives to its AT commands, as the receive worker
// cuts them from the modem's port, and the reader the modem's reply handling
// uses to take the rest of a reply's line.

#include <QByteArray>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace ModemReply {

// In the order they are compared.
enum Token {
    RING,
    NO_CARRIER,
    CONNECT,
    COPS,
    CSQ,
    CMT,
    CSMS,
    CML,
    CMGL,
    CNUM,
    CREG,
    OK,
    PROMPT,
    ERROR,
    TOKEN_COUNT
};

// The reply text of a token.
const char *text(int token);
// The token that text (length bytes) is exactly; -1 for none.
int tokenOf(const char *text, int length);
// Whether text (length bytes) begins some token.
bool beginsToken(const char *text, int length);

} // namespace ModemReply

// What the reply handling reads after a token, on the thread that read it.
class ModemLineReader
{
public:
    virtual ~ModemLineReader() = default;
    // The rest of the current line (pause false) or, with pause, everything
    // up to a second without bytes.
    virtual QByteArray readModemLine(bool pause) = 0;
    // Reads a timing record received by SMS (35 characters from 'R') into
    // an event of the SMS channel.
    virtual void applySmsRecord(const QByteArray &record, bool showStop) = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
