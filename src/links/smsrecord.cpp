/*
 * Turns a timing event into a fixed-size text record, scrambles it into hex digits for a text
 * message and back, and picks index, state and sender out of a message header. write() makes the
 * record that encode() takes, and decode() undoes encode(). The record's last character is the key
 * for all the others, so it must stay readable through both directions.
 */
#include "links/smsrecord.h"

#include "race/datetime.h"

#include <QRegularExpression>

#include <cctype>
#include <cstdio>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SmsRecord {

namespace {

// Byte i of a scrambled group is byte PERMUTATION[i] of the plain group.
constexpr int PERMUTATION[4] = {2, 0, 3, 1};
// The key is not combined with itself, otherwise it would become zero and decode() could not
// recover it.
constexpr int KEY_INDEX = RECORD_SIZE - 1;

} // namespace

QByteArray write(const Fields &fields)
{
    TimeFields time;
    DateFields date;
    DateTime::ticksToTimeFields(fields.ticks, time, 0);
    DateTime::ticksToDate(fields.ticks, date);
    // The first digit of the four-digit fraction: 7345 gives '7'.
    const char key = char('0' + (time.tenThousandths / 1000) % 10);
    const QByteArray code = fields.physicalCode.left(3);
    char text[128];
    // The widths add up to 36 characters, but they are minimums. A bib above 99999 or a run above
    // 999 would push the later fields back, and the cut below would then take off the key.
    std::snprintf(text, sizeof text, "R %c%05.5u%03.3u%3.3s%03u%02.2u%02.2u%02.2u%04.4u%02.2u%02.2u%04.4u%c", fields.reason,
                                uint(fields.bibNumber), uint(fields.recordChannel), code.constData(),
                                uint(fields.run), uint(time.hours), uint(time.minutes), uint(time.seconds),
                                uint(time.tenThousandths), uint(date.day), uint(date.month), uint(date.year), key);
    return QByteArray(text).left(RECORD_SIZE);
}

QByteArray encode(const QByteArray &record)
{
    QByteArray plain = record.leftJustified(RECORD_SIZE, '\0', true);
    const char key = plain.at(KEY_INDEX);
    for (int i = 0; i < KEY_INDEX; ++i)
        plain[i] = char(plain.at(i) ^ key);
    QByteArray scrambled(RECORD_SIZE, '\0');
    for (int group = 0; group < RECORD_SIZE; group += 4) {
        // "ABCD" becomes "CADB". The groups fit the record because its size is a multiple of four.
        for (int i = 0; i < 4; ++i)
            scrambled[group + i] = plain.at(group + PERMUTATION[i]);
    }
    return scrambled.toHex().toUpper();
}

QByteArray decode(const QByteArray &text)
{
    if (text.size() < TEXT_SIZE)
        return {};
    const QByteArray digits = text.left(TEXT_SIZE);
    for (const char c : digits) {
        // fromHex() skips invalid characters, which would leave fewer bytes than the loop below
        // reads.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    const QByteArray scrambled = QByteArray::fromHex(digits);
    QByteArray plain(RECORD_SIZE, '\0');
    for (int group = 0; group < RECORD_SIZE; group += 4) {
        for (int i = 0; i < 4; ++i)
            plain[group + PERMUTATION[i]] = scrambled.at(group + i);
    }
    // Readable once the groups are back in order, so the reordering has to come first.
    const char key = plain.at(KEY_INDEX);
    for (int i = 0; i < KEY_INDEX; ++i)
        plain[i] = char(plain.at(i) ^ key);
    return plain;
}

unsigned indexOf(const QByteArray &header)
{
    const int comma = header.indexOf(',');
    if (comma < 0)
        return 0;
    bool ok = false;
    // Expects the index at the very start: "3," gives 3, while a prefix ahead of the number gives
    // 0, as a missing comma does.
    const unsigned index = header.left(comma).trimmed().toUInt(&ok);
    return ok ? index : 0;
}

bool isUnread(const QByteArray &header)
{
    // Matches "REC UNREAD" but not "REC READ".
    return header.contains("UNRE");
}

QString senderOf(const QByteArray &header)
{
    // Walks the quoted fields pair by pair; a status or a timestamp fails the number test and is
    // passed over.
    for (int open = header.indexOf('"'); open >= 0;) {
        const int close = header.indexOf('"', open + 1);
        if (close < 0)
            break;
        const QString field = QString::fromLatin1(header.mid(open + 1, close - open - 1));
        if (!field.isEmpty() && isPhoneNumber(field))
            return field;
        open = header.indexOf('"', close + 1);
    }
    return {};
}

bool isPhoneNumber(const QString &number)
{
    // At most 20 characters: the "AT+CMGS" command holds it whole.
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]+$"));
    return number.size() <= 20 && pattern.match(number).hasMatch();
}

bool isSameNumber(const QString &first, const QString &second)
{
    // "+49123", "0049123" and "49123" compare equal. A number without its country code doesn't
    // match them.
    const auto plain = [](QString number) {
        if (number.startsWith(QLatin1Char('+')))
            number.remove(0, 1);
        else if (number.startsWith(QLatin1String("00")))
            number.remove(0, 2);
        return number;
    };
    return !first.isEmpty() && plain(first) == plain(second);
}

} // namespace SmsRecord
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
