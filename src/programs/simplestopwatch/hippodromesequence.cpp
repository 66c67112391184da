/*
 * Turns a list of courses into CSV bytes and back, builds the same list from JSON text or hands it
 * to QML, and finds the passage an input belongs to. Both readers work in the same stages: a size
 * check on the raw bytes, a strict parse into a local list, then fitsInFile, and only then the
 * assignment to the caller's list, so a refusal leaves that list as it was. On the CSV side
 * splitRecords cuts the text into records, readItem checks and converts their numbers, and
 * neighbouring records with one code are gathered into one course. Times are ticks in memory and
 * in JSON, whole seconds in the CSV.
 */
#include "programs/simplestopwatch/hippodromesequence.h"

#include "app/jsontext.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextCodec>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace HippodromeFormat {

namespace {

const char *const CONTEXT = "HippodromeSequence";
// The position in this array is the field's index in a record: readItem and readCsv address fields
// by it, writeCsv emits them in the same order, and readNumber uses it to name the column in an
// error. A change of order has to be made in all of them.
const char *const COLUMNS[] = {"Code",        "Name",      "TotalDistance[m]", "PhysicalChannel",
                               "FromTime[s]", "ToTime[s]", "Distance[m]"};
// Has to equal the number of entries in COLUMNS: header() counts up to it, while readCsv builds
// the expected header from the array itself.
constexpr int FIELD_COUNT = 7;
// Kept as 64 bits so that parsed values are compared with it before they are narrowed.
constexpr qint64 MAX_INT32 = std::numeric_limits<qint32>::max();

// These are free functions with no QObject class to supply a translation context, so it is passed
// by name.
QString tr(const char *text)
{
    return QCoreApplication::translate(CONTEXT, text);
}

// One line of the file (a quoted field may span several): its fields and the
// number of the line it begins on.
struct Record
{
    QStringList fields;
    int line = 0;

    // An empty line is split into exactly one empty field; a line holding just ";" gives two and
    // does not count as blank.
    bool isBlank() const { return fields.size() == 1 && fields.first().isEmpty(); }
};

// Makes one pass with pos as the cursor: each round of the inner loop reads one field, then looks
// at the character that ended it. For example A;"x;""y""" gives the two fields A and x;"y". On
// failure the records found so far stay in the output, so the caller must drop them.
bool splitRecords(const QString &text, QVector<Record> *records, QString *error)
{
    const int n = text.size();
    int pos = 0;
    int line = 1;
    while (pos < n) {
        Record record;
        // Taken before the fields are read, because a line break inside quotes moves line on.
        record.line = line;
        QString field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            // A quote opens a quoted field only as its very first character; in ab"c it is
            // ordinary text and the other branch keeps it.
            if (pos < n && text.at(pos) == QLatin1Char('"')) {
                ++pos;
                for (;;) {
                    if (pos >= n) {
                        *error = tr("Line %1: a quote is not closed").arg(record.line);
                        return false;
                    }
                    const QChar c = text.at(pos);
                    if (c == QLatin1Char('"')) {
                        // Two quotes in a row stand for one quote character, a single one closes
                        // the field.
                        if (pos + 1 < n && text.at(pos + 1) == QLatin1Char('"')) {
                            field += c;
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    // Line breaks inside quotes are counted too, otherwise the errors for later
                    // records would name too low a line.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                    ++pos;
                }
                // The CR of a CRLF is skipped only before LF or at the end of the text. Elsewhere
                // it falls into the check below and is refused as text after the quote.
                if (pos < n && text.at(pos) == QLatin1Char('\r') && (pos + 1 == n || text.at(pos + 1) == QLatin1Char('\n')))
                    ++pos;
                if (pos < n && text.at(pos) != QLatin1Char(SEPARATOR) && text.at(pos) != QLatin1Char('\n')) {
                    *error = tr("Line %1: text after a closing quote").arg(line);
                    return false;
                }
            } else {
                const int from = pos;
                while (pos < n && text.at(pos) != QLatin1Char(SEPARATOR) && text.at(pos) != QLatin1Char('\n'))
                    ++pos;
                field = text.mid(from, pos - from);
                // Only a CR that ends the line is dropped; one before a separator remains part of
                // the field.
                if (field.endsWith(QLatin1Char('\r')) && (pos >= n || text.at(pos) == QLatin1Char('\n')))
                    field.chop(1);
            }
            record.fields.append(field);
            field.clear();
            if (pos >= n) {
                endOfRecord = true;
            } else if (text.at(pos) == QLatin1Char(SEPARATOR)) {
                // The inner loop goes round once more even if the text ends here, so "a;" gives
                // two fields, the second empty.
                ++pos;
            } else {
                // A final line end opens no further record, as the outer loop stops once pos
                // reaches n.
                ++pos;
                ++line;
                endOfRecord = true;
            }
        }
        // Blank lines are kept at this point: those between passages have one field and are
        // refused by readCsv's field count, those at the end are removed below.
        records->append(record);
    }
    // A file may end with blank lines.
    while (!records->isEmpty() && records->last().isBlank())
        records->removeLast();
    return true;
}

// A whole number from 0 to max; else why not, for the line and column.
bool readNumber(const Record &record, int column, qint64 max, qint64 *value, QString *error)
{
    // Blanks around a number are accepted, and the messages quote the text without them.
    const QString text = record.fields.at(column).trimmed();
    const auto where = [&] { return tr("Line %1, %2").arg(record.line).arg(QLatin1String(COLUMNS[column])); };
    // Twelve digits always fit 64 bits, so toLongLong below cannot overflow and the range test
    // sees the true value.
    bool digits = !text.isEmpty() && text.size() <= 12;
    // Compares with ASCII digits, so a sign, a decimal point or the digits of another script are
    // refused.
    for (int i = 0; digits && i < text.size(); ++i)
        digits = text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
    if (!digits) {
        // Only chooses the wording of the error: "-5" is called negative, a lone "-" is not a
        // whole number.
        const bool negative = text.startsWith(QLatin1Char('-')) && text.size() > 1;
        *error = negative ? tr("%1: \"%2\" is negative").arg(where(), text)
                          : tr("%1: \"%2\" is not a whole number").arg(where(), text);
        return false;
    }
    *value = text.toLongLong();
    if (*value > max) {
        *error = tr("%1: %2 is above %3").arg(where(), text).arg(max);
        return false;
    }
    return true;
}

// Reads the numeric columns from left to right and stops at the first bad one, which is the one
// the error names. The total belongs to the course, so it is returned beside the item; item itself
// is written only when all five numbers have passed. The record must already be known to hold
// FIELD_COUNT fields.
bool readItem(const Record &record, HippodromeSequenceItem *item, qint64 *total, QString *error)
{
    qint64 channel = 0;
    qint64 from = 0;
    qint64 to = 0;
    qint64 distance = 0;
    if (!readNumber(record, 2, MAX_DISTANCE, total, error) || !readNumber(record, 3, MAX_INT32, &channel, error)
        || !readNumber(record, 4, MAX_SECONDS, &from, error) || !readNumber(record, 5, MAX_SECONDS, &to, error)
        || !readNumber(record, 6, MAX_DISTANCE, &distance, error))
        return false;
    item->physicalChannel = qint32(channel);
    // The product is made in 64 bits and then narrowed. At the limit, 42949 * 50000 is 2147450000,
    // just under the 32-bit maximum of 2147483647; one second more would pass it.
    item->fromTime = qint32(from * TICKS_PER_SECOND);
    item->toTime = qint32(to * TICKS_PER_SECOND);
    item->distance = qint32(distance);
    return true;
}

QByteArray csvField(const QString &text)
{
    // The special characters can be looked for in the UTF-8 bytes, because every byte of a
    // multi-byte character is above the ASCII range.
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(SEPARATOR) && !utf8.contains('"') && !utf8.contains('\r') && !utf8.contains('\n'))
        return utf8;
    QByteArray quoted = utf8;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // as well: a"b becomes "a""b".
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// Every course's code, name and total repeat on each of its lines: a list
// read may write a larger file than it came from. Refused when its file
// would pass the cap, so that what is accepted can be saved and read again.
bool fitsInFile(const HippodromeSequences &sequences, QString *error)
{
    // The widest numbers of a passage, their separators and line end.
    constexpr qint64 ITEM_BYTES = 4 * 10 + 4;
    // The added byte is the header's line end.
    qint64 bytes = header().size() + 1;
    for (const HippodromeSequence &sequence : sequences) {
        // Ten bytes for the widest total and three for the separators after code, name and total.
        // With code AB and name Run this is 2 + 3 + 13 = 18, so each passage counts as 18 + 44 =
        // 62 bytes.
        const qint64 head = csvField(sequence.code).size() + csvField(sequence.name).size() + 10 + 3;
        bytes += sequence.items.size() * (head + ITEM_BYTES);
        if (bytes > MAX_BYTES) {
            *error = tr("The file of the list would be larger than %1 bytes").arg(MAX_BYTES);
            return false;
        }
    }
    return true;
}

// A JSON member that must be a whole number from 0 to max (missing: 0).
bool jsonNumber(const QJsonObject &object, const char *key, qint64 max, const QString &where, qint32 *value,
                QString *error)
{
    // Absent and null are treated alike; a number written as a string is refused.
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isUndefined() || member.isNull()) {
        *value = 0;
        return true;
    }
    // A double holds every 32-bit whole number exactly, so neither the range test nor the floor
    // test suffers from rounding: 3.0 passes, 3.5 does not.
    const double number = member.toDouble(-1);
    if (!member.isDouble() || number < 0 || number > double(max) || std::floor(number) != number) {
        *error = tr("%1: %2 is not a whole number from 0 to %3").arg(where, QLatin1String(key)).arg(max);
        return false;
    }
    *value = qint32(number);
    return true;
}

bool jsonText(const QJsonObject &object, const char *key, const QString &where, QString *value, QString *error)
{
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isUndefined() || member.isNull()) {
        // Cleared explicitly, so the result does not depend on what value held before.
        value->clear();
        return true;
    }
    if (!member.isString()) {
        *error = tr("%1: %2 is not a text").arg(where, QLatin1String(key));
        return false;
    }
    *value = member.toString();
    // A lone surrogate has no UTF-8 form: the file would hold another text.
    if (QString::fromUtf8(value->toUtf8()) != *value) {
        *error = tr("%1: %2 is not valid text").arg(where, QLatin1String(key));
        return false;
    }
    return true;
}

} // namespace

// Separators stand between the names only; writeCsv adds the line end itself.
QByteArray header()
{
    QByteArray line;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (i > 0)
            line += SEPARATOR;
        line += COLUMNS[i];
    }
    return line;
}

// Lines exist per passage, so a course without passages writes none.
QByteArray writeCsv(const HippodromeSequences &sequences)
{
    QByteArray out = header() + '\n';
    for (const HippodromeSequence &sequence : sequences) {
        // The part that repeats on each line of a course is quoted and joined once.
        const QByteArray head = csvField(sequence.code) + SEPARATOR + csvField(sequence.name) + SEPARATOR
            + QByteArray::number(sequence.totalDistance) + SEPARATOR;
        for (const HippodromeSequenceItem &item : sequence.items) {
            out += head;
            out += QByteArray::number(item.physicalChannel) + SEPARATOR;
            // Whole seconds, the rest dropped.
            out += QByteArray::number(item.fromTime / TICKS_PER_SECOND) + SEPARATOR;
            out += QByteArray::number(item.toTime / TICKS_PER_SECOND) + SEPARATOR;
            out += QByteArray::number(item.distance) + '\n';
        }
    }
    return out;
}

bool readCsv(const QByteArray &bytes, HippodromeSequences *sequences, QString *error)
{
    if (bytes.size() > MAX_BYTES) {
        *error = tr("The file is larger than %1 bytes").arg(MAX_BYTES);
        return false;
    }
    // The converter replaces bad bytes and counts them in this state; without it they would pass
    // unnoticed as replacement characters.
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        *error = tr("The file is not UTF-8 text");
        return false;
    }
    // A byte order mark left in place would become part of the first column name and fail the
    // header comparison.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QVector<Record> records;
    if (!splitRecords(text, &records, error))
        return false;
    HippodromeSequences read;
    // A file that is empty or has nothing but blank lines is accepted without a header.
    if (records.isEmpty()) {
        *sequences = read;
        return true;
    }
    QStringList expected;
    for (const char *column : COLUMNS)
        expected << QLatin1String(column);
    // The names must agree exactly, in order, case and spacing.
    if (records.first().fields != expected) {
        *error = tr("Line 1: the header is not \"%1\"").arg(QString::fromUtf8(header()));
        return false;
    }
    if (records.size() - 1 > MAX_ITEMS) {
        *error = tr("The file holds more than %1 passages").arg(MAX_ITEMS);
        return false;
    }
    for (int r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        // Has to come before readItem and the reads of code and name, which index the fields
        // without a check of their own.
        if (record.fields.size() != FIELD_COUNT) {
            *error = tr("Line %1: %2 fields, %3 expected").arg(record.line).arg(record.fields.size()).arg(FIELD_COUNT);
            return false;
        }
        HippodromeSequenceItem item;
        qint64 total = 0;
        if (!readItem(record, &item, &total, error))
            return false;
        const QString &code = record.fields.at(0);
        // Only the last course is compared, so the codes A, A, B, A give three courses, not two.
        // Name and total come from the first line of a course; on later lines the total must still
        // be a valid number but is not compared.
        const bool continues = r > 1 && !read.isEmpty() && read.last().code == code;
        if (!continues) {
            HippodromeSequence sequence;
            sequence.code = code;
            sequence.name = record.fields.at(1);
            sequence.totalDistance = qint32(total);
            read.append(sequence);
        }
        read.last().items.append(item);
    }
    if (!fitsInFile(read, error))
        return false;
    *sequences = read;
    return true;
}

bool readJson(const QByteArray &utf8, HippodromeSequences *sequences, QString *error)
{
    if (utf8.size() > MAX_BYTES) {
        *error = tr("The list is larger than %1 bytes").arg(MAX_BYTES);
        return false;
    }
    const QJsonDocument document = JsonText::read(utf8);
    if (!document.isArray()) {
        *error = tr("The list is not a JSON array of courses");
        return false;
    }
    HippodromeSequences read;
    // Runs over all courses, so MAX_ITEMS limits the whole list and not a single course.
    int itemCount = 0;
    const QJsonArray array = document.array();
    for (int s = 0; s < array.size(); ++s) {
        const QString where = tr("Course %1").arg(s + 1);
        if (!array.at(s).isObject()) {
            *error = tr("%1 is not an object").arg(where);
            return false;
        }
        const QJsonObject object = array.at(s).toObject();
        HippodromeSequence sequence;
        if (!jsonText(object, "Code", where, &sequence.code, error)
            || !jsonText(object, "Name", where, &sequence.name, error)
            || !jsonNumber(object, "TotalDistance", MAX_DISTANCE, where, &sequence.totalDistance, error))
            return false;
        const QJsonValue items = object.value(QLatin1String("Items"));
        // Missing or null Items are let through; toArray then yields an empty array and the course
        // has no passages.
        if (!items.isUndefined() && !items.isNull() && !items.isArray()) {
            *error = tr("%1: Items is not a list").arg(where);
            return false;
        }
        const QJsonArray itemArray = items.toArray();
        itemCount += itemArray.size();
        if (itemCount > MAX_ITEMS) {
            *error = tr("The list holds more than %1 passages").arg(MAX_ITEMS);
            return false;
        }
        for (int i = 0; i < itemArray.size(); ++i) {
            const QString itemWhere = tr("Course %1, passage %2").arg(s + 1).arg(i + 1);
            if (!itemArray.at(i).isObject()) {
                *error = tr("%1 is not an object").arg(itemWhere);
                return false;
            }
            const QJsonObject itemObject = itemArray.at(i).toObject();
            HippodromeSequenceItem item;
            // The times are ticks already and are not multiplied, so their limit is the 32-bit
            // maximum and not MAX_SECONDS.
            if (!jsonNumber(itemObject, "PhysicalChannel", MAX_INT32, itemWhere, &item.physicalChannel, error)
                || !jsonNumber(itemObject, "FromTime", MAX_INT32, itemWhere, &item.fromTime, error)
                || !jsonNumber(itemObject, "ToTime", MAX_INT32, itemWhere, &item.toTime, error)
                || !jsonNumber(itemObject, "Distance", MAX_DISTANCE, itemWhere, &item.distance, error))
                return false;
            sequence.items.append(item);
        }
        read.append(sequence);
    }
    if (!fitsInFile(read, error))
        return false;
    *sequences = read;
    return true;
}

// Times stay in ticks, and since the keys are those readJson looks up, a list that is sent back
// can be read again.
QVariantList toVariantList(const HippodromeSequences &sequences)
{
    QVariantList list;
    list.reserve(sequences.size());
    for (const HippodromeSequence &sequence : sequences) {
        QVariantList items;
        items.reserve(sequence.items.size());
        for (const HippodromeSequenceItem &item : sequence.items) {
            items.append(QVariantMap{{QStringLiteral("PhysicalChannel"), item.physicalChannel},
                                     {QStringLiteral("FromTime"), item.fromTime},
                                     {QStringLiteral("ToTime"), item.toTime},
                                     {QStringLiteral("Distance"), item.distance}});
        }
        list.append(QVariantMap{{QStringLiteral("Code"), sequence.code},
                                {QStringLiteral("Name"), sequence.name},
                                {QStringLiteral("TotalDistance"), sequence.totalDistance},
                                {QStringLiteral("Items"), items}});
    }
    return list;
}

// Takes the first fit in list order, not the closest window. For a window of 50000 to 100000 an
// elapsed time of 100000 still fits and 100001 does not. A firstItem below 1 starts at the first
// item; one beyond the end gives 0.
int matchItem(const QVector<HippodromeSequenceItem> &items, int firstItem, qint64 physicalChannel, qint64 elapsed)
{
    for (int i = qMax(firstItem, 1); i <= items.size(); ++i) {
        const HippodromeSequenceItem &item = items.at(i - 1);
        if (qint64(item.physicalChannel) != physicalChannel)
            continue;
        if (item.fromTime != 0 && item.fromTime > elapsed)
            continue;
        // Without the test for 0 an open end would exclude every elapsed time above zero.
        if (item.toTime != 0 && item.toTime < elapsed)
            continue;
        return i;
    }
    return 0;
}

} // namespace HippodromeFormat
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
