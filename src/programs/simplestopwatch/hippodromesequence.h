#pragma once
// The hippodrome sequences of the simple stopwatch: named courses, each a
// list of passages (input channel, time window, distance left to go), their
// CSV file ("HippodromeSequences.csv", ';' separated, times in whole
// seconds) and the JSON text the sequences page sends.
//
// The CSV reader and writer quote a field holding ';', '"', CR or LF as RFC
// 4180 does (a file without such fields is the plain format); the reader
// takes UTF-8 with LF or CRLF and refuses the whole file, naming the line,
// on a wrong header, a line of other than seven fields, a value that is not
// a whole non-negative number or out of range. The JSON reader refuses the
// whole text the same way. All functions are pure and thread-free.

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct HippodromeSequenceItem
{
    // Ticks from the start of the run; 0: no bound. The window holds both ends.
    qint32 fromTime = 0;
    qint32 toTime = 0;
    // Metres left to the finish at this passage.
    qint32 distance = 0;
    qint32 physicalChannel = 0;

    bool operator==(const HippodromeSequenceItem &other) const
    {
        return fromTime == other.fromTime && toTime == other.toTime && distance == other.distance
            && physicalChannel == other.physicalChannel;
    }
};

struct HippodromeSequence
{
    QString code;
    QString name;
    // Metres.
    qint32 totalDistance = 0;
    QVector<HippodromeSequenceItem> items;

    bool operator==(const HippodromeSequence &other) const
    {
        return code == other.code && name == other.name && totalDistance == other.totalDistance
            && items == other.items;
    }
};

using HippodromeSequences = QVector<HippodromeSequence>;

namespace HippodromeFormat {

constexpr char SEPARATOR = ';';
constexpr qint64 TICKS_PER_SECOND = 50000;
// The largest time a 32-bit tick count holds, in whole seconds.
constexpr qint64 MAX_SECONDS = 42949;
// A distance times 100 (a speed length in centimetres) stays in 32 bits.
constexpr qint64 MAX_DISTANCE = 42949672;
// What a file or a page's text may hold.
constexpr qint64 MAX_BYTES = 16 * 1024 * 1024;
constexpr int MAX_ITEMS = 200000;

// The header line, without its line end.
QByteArray header();

// The whole file: the header and one line per passage, LF-ended, UTF-8.
QByteArray writeCsv(const HippodromeSequences &sequences);

// The sequences of a file's bytes; false, with the reason (naming the line)
// in error, when the file is refused. An empty file gives no sequences.
bool readCsv(const QByteArray &bytes, HippodromeSequences *sequences, QString *error);

// The sequences of the page's JSON text (an array of objects with "Code",
// "Name", "TotalDistance" and "Items", each item with "PhysicalChannel",
// "FromTime", "ToTime" and "Distance", times in ticks; a missing value is 0
// or empty); false, with the reason, when the text is refused.
bool readJson(const QByteArray &utf8, HippodromeSequences *sequences, QString *error);

// The list as QML reads it: the same keys as the JSON text.
QVariantList toVariantList(const HippodromeSequences &sequences);

// The number (from 1) of the first item at or after firstItem whose channel
// is physicalChannel and whose window holds elapsed ticks; 0 when none.
int matchItem(const QVector<HippodromeSequenceItem> &items, int firstItem, qint64 physicalChannel, qint64 elapsed);

} // namespace HippodromeFormat

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
