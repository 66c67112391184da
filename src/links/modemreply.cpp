/*
 * Matches received bytes against one table of reply texts, either as a possible beginning or as a
 * complete token.
 */
#include "links/modemreply.h"

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ModemReply {

namespace {

// Indexed by Token, so the entries must keep the order of the enum.
const char *const TOKENS[TOKEN_COUNT] = {"RING",   "NO CARRIER", "CONNECT", "+COPS: ", "+CSQ: ",  "+CMT: ", "+CSMS: ",
                                         "+CML: ", "+CMGL: ",    "+CNUM: ", "+CREG: ", "OK",      ">",      "ERROR"};

} // namespace

const char *text(int token)
{
    return token >= 0 && token < TOKEN_COUNT ? TOKENS[token] : "";
}

int tokenOf(const char *text, int length)
{
    for (int token = 0; token < TOKEN_COUNT; ++token) {
        if (int(std::strlen(TOKENS[token])) == length && std::memcmp(TOKENS[token], text, size_t(length)) == 0)
            return token;
    }
    return -1;
}

bool beginsToken(const char *text, int length)
{
    for (const char *token : TOKENS) {
        // CONN passes here as the start of CONNECT, while tokenOf rejects it; a zero length passes
        // too.
        if (int(std::strlen(token)) >= length && std::memcmp(token, text, size_t(length)) == 0)
            return true;
    }
    return false;
}

} // namespace ModemReply
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
