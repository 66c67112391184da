#pragma once
// The timing record that travels by SMS between two Dravo timers, and the
// parts of a modem's message listing that the reception reads. The record is
// scrambled (an XOR with its key character, then a fixed reordering inside
// each group of four bytes) and written as hexadecimal digits; the scrambling
// keeps the text from being read as a time by a human, it proves nothing
// about the sender.

#include <QByteArray>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace SmsRecord {

constexpr int RECORD_SIZE = 36;
constexpr int TEXT_SIZE = 2 * RECORD_SIZE;
constexpr char CTRL_Z = 26;

struct Fields
{
    char reason = '0';
    int bibNumber = 0;
    int recordChannel = 0; // the logical channel's record code
    QByteArray physicalCode; // at most three characters
    int run = 0;
    qint64 ticks = 0;
};

// The 36 record bytes, the key character last.
QByteArray write(const Fields &fields);
// The record as the SMS text carries it: 72 upper-case hexadecimal digits.
QByteArray encode(const QByteArray &record);
// The 36 bytes of the first 72 characters of text, unscrambled; empty when
// text is shorter or not hexadecimal there.
QByteArray decode(const QByteArray &text);

// What the listing's header line says of one message.
// The number before the first comma; 0 when there is none.
unsigned indexOf(const QByteArray &header);
// The status "REC UNREAD".
bool isUnread(const QByteArray &header);
// The first quoted field that is a phone number; empty when there is none.
QString senderOf(const QByteArray &header);

// A phone number the modem may dial or text: an optional '+' and digits,
// at most 20 characters.
bool isPhoneNumber(const QString &number);
// Whether two numbers name one phone (a leading '+' and the 00 prefix are
// the same).
bool isSameNumber(const QString &first, const QString &second);

} // namespace SmsRecord

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
