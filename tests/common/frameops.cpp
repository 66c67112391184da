// The op encoder and decoder of the board goldens, and the frame sink.

#include "frameops.h"

#include "app/timersoftware.h"
#include "boards/devicedisplayboard.h"
#include "boards/runningdisplayboard.h"
#include "race/runningrace.h"

#include <QFile>
#include <QMetaObject>
#include <QStringList>
#include <QTextStream>

#include <map>

using namespace Wenlo::Vek3::UI;

namespace FrameOps {

namespace {

constexpr char ESC = 0x1B;
constexpr char ETX = 0x03;
constexpr char RECORD = '\0';
// Ends a record's numbers. These hold only digits, signs and spaces, so the first FIELD is the
// separator even when the text contains the same byte.
constexpr char FIELD = '\x1f';

char checksum(const QByteArray &bytes, int extra)
{
    return DeviceDisplayboard::checksumOf(bytes, extra);
}

// The sum is taken before ETX is appended, so ETX enters it through the extra argument;
// hasTrailer() checks it the same way.
QByteArray withTrailer(QByteArray frame)
{
    const char sum = checksum(frame, ETX);
    frame.append(ETX);
    frame.append(sum);
    return frame;
}

bool hasTrailer(const QByteArray &frame)
{
    const int n = frame.size();
    return n >= 2 && frame.at(n - 2) == ETX && frame.at(n - 1) == checksum(frame.left(n - 2), ETX);
}

// Both encodeOne() and FrameSink build their records here, so equal ops give equal bytes: D with 0
// and 1200 becomes a zero byte and "D 0 1200". hasText is separate from text so that an empty
// string still gets its FIELD and differs from a record without text.
QByteArray record(char op, const QList<qint64> &numbers, const QByteArray &text = QByteArray(), bool hasText = false)
{
    QByteArray r;
    r.append(RECORD).append(op);
    for (const qint64 n : numbers)
        r.append(' ').append(QByteArray::number(n));
    if (hasText)
        r.append(FIELD).append(text);
    return r;
}

// Splits ops on ';' outside quotes.
QStringList splitOps(const QString &ops)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    for (int i = 0; i < ops.size(); ++i) {
        const QChar c = ops.at(i);
        // Copies a backslash together with the character after it, so that an escaped quote does
        // not end the string and a ';' behind it does not split the op.
        if (inQuotes && c == QLatin1Char('\\') && i + 1 < ops.size()) {
            current += c;
            current += ops.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (c == QLatin1Char(';') && !inQuotes) {
            // An empty part between two semicolons is kept, and encodeOne() then rejects it as an
            // unknown op; only an empty part at the end is dropped.
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// The words of one op: bare words, and at most one quoted string last.
bool words(const QString &op, QStringList &bare, QByteArray &text, bool &hasText, QString *error)
{
    const int quote = op.indexOf(QLatin1Char('"'));
    const QString head = quote < 0 ? op : op.left(quote);
    bare = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    hasText = quote >= 0;
    if (hasText) {
        int end = 0;
        text = unquoted(op.mid(quote), &end, error);
        // Failure is told by the error text alone, so the caller must pass in an empty one.
        if (!error->isEmpty())
            return false;
        if (!op.mid(quote + end).trimmed().isEmpty()) {
            *error = QStringLiteral("text after the string in \"%1\"").arg(op);
            return false;
        }
    }
    return true;
}

// Wants exactly count numbers after the first from words, so a missing or surplus word is an
// error. Numbers are appended to out, which may hold some of them after a failure.
bool numbers(const QStringList &bare, int from, int count, QList<qint64> &out, QString *error)
{
    if (bare.size() != from + count) {
        *error = QStringLiteral("op \"%1\" wants %2 numbers").arg(bare.join(QLatin1Char(' '))).arg(count);
        return false;
    }
    for (int i = from; i < bare.size(); ++i) {
        bool ok = false;
        out << bare.at(i).toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("\"%1\" is no number").arg(bare.at(i));
            return false;
        }
    }
    return true;
}

// ESC, board letter, kind and the two column digits of a character line.
bool lineHead(const QStringList &bare, char kind, QByteArray &head, QString *error)
{
    if (bare.size() != 3 || bare.at(1).size() != 1 || bare.at(2).size() != 2) {
        *error = QStringLiteral("a line op is: %1 L CC \"text\"").arg(bare.value(0));
        return false;
    }
    // '*' in an op stands for a space on the wire; decodeOne() turns it back. The head is five
    // bytes long, so the text begins at offset 5.
    const char letter = bare.at(1).at(0).toLatin1();
    head.append(ESC).append(letter == '*' ? ' ' : letter).append(kind).append(bare.at(2).toLatin1());
    return true;
}

// An empty Item does not mean failure, since R "" is a valid op with no bytes; callers have to
// look at error.
Item encodeOne(const QString &op, uint boardIndex, QString *error)
{
    QStringList bare;
    QByteArray text;
    bool hasText = false;
    if (!words(op, bare, text, hasText, error))
        return Item();
    const QString name = bare.value(0);
    QList<qint64> n;
    if (name == QLatin1String("W") && hasText) {
        QByteArray frame;
        if (!lineHead(bare, 'S', frame, error))
            return Item();
        return withTrailer(frame + text);
    }
    if (name == QLatin1String("U") && hasText) {
        QByteArray frame;
        if (!lineHead(bare, 'H', frame, error))
            return Item();
        // Goes by UTF-16 units, so each unit adds two bytes: U+00E9 becomes 00 E9.
        for (const QChar unit : QString::fromUtf8(text))
            frame.append(char(unit.unicode() >> 8)).append(char(unit.unicode() & 0xFF));
        // All three trailer bytes before the checksum are counted: 36 + 3 + 3 = 42 is passed as
        // extra.
        const char sum = checksum(frame, '$' + ETX + ETX);
        return frame.append('$').append(ETX).append(ETX).append(sum);
    }
    if (name == QLatin1String("F") && hasText && bare.size() == 1)
        return withTrailer(text);
    if (name == QLatin1String("R") && hasText && bare.size() == 1)
        return text;
    if ((name == QLatin1String("G") || name == QLatin1String("V")) && hasText) {
        // A character beyond ASCII in a G text must be written as \xHH: the sink records G text in
        // Latin-1, while unquoted() turns a plain one into UTF-8 bytes.
        if (!numbers(bare, 1, 5, n, error))
            return Item();
        return record(name.at(0).toLatin1(), n, text, true);
    }
    if (hasText) {
        *error = QStringLiteral("op \"%1\" takes no string").arg(op);
        return Item();
    }
    if (name == QLatin1String("T")) {
        if ((bare.size() != 4 && bare.size() != 5) || !bare.at(3).startsWith(QLatin1String("runningTimePage"))) {
            *error = QStringLiteral("a T op is: T group task runningTimePageN [board]");
            return Item();
        }
        QStringList values = bare.mid(0, 3);
        // The page name is checked for its prefix but left out of the record. "T 0 3
        // runningTimePage2" with boardIndex 1 gives "T 0 3 1", the same form in which the sink
        // records a started task.
        values << (bare.size() == 5 ? bare.at(4) : QString::number(boardIndex));
        if (!numbers(values, 1, 3, n, error))
            return Item();
        return record('T', n);
    }
    // How many numbers each op without a string takes; S takes none and is recorded as its letter
    // alone.
    static const std::map<QString, int> counts{{QStringLiteral("Q"), 5}, {QStringLiteral("P"), 1},
                                                {QStringLiteral("D"), 2}, {QStringLiteral("H"), 2},
                                                {QStringLiteral("S"), 0}, {QStringLiteral("B"), 1}};
    const auto count = counts.find(name);
    if (count == counts.end()) {
        *error = QStringLiteral("unknown op \"%1\"").arg(op);
        return Item();
    }
    if (!numbers(bare, 1, count->second, n, error))
        return Item();
    return record(name.at(0).toLatin1(), n);
}

// Tries the special forms before the general ones: a W line also passes hasTrailer() and would
// come out as F if that were asked first. R is left for whatever fits nothing else.
QString decodeOne(const Item &item)
{
    if (item.startsWith(RECORD)) {
        const int field = item.indexOf(FIELD);
        const QString head = QString::fromLatin1(item.mid(1, field < 0 ? -1 : field - 1));
        return field < 0 ? head : head + QLatin1Char(' ') + quoted(item.mid(field + 1));
    }
    const int n = item.size();
    // Seven bytes are the five of the head and the two of the trailer, so a line with empty text
    // still counts as W.
    if (n >= 7 && item.at(0) == ESC && item.at(2) == 'S' && hasTrailer(item)) {
        const char letter = item.at(1) == ' ' ? '*' : item.at(1);
        return QStringLiteral("W %1 %2 %3")
            .arg(QString(QLatin1Char(letter)), QString::fromLatin1(item.mid(3, 2)), quoted(item.mid(5, n - 7)));
    }
    // Nine bytes are the five of the head and the four of the trailer. What lies between must be
    // even in length, as each unit takes two bytes; one character makes 11.
    if (n >= 9 && item.at(0) == ESC && item.at(2) == 'H' && item.at(n - 4) == '$'
        && item.at(n - 1) == checksum(item.left(n - 4), '$' + ETX + ETX) && (n - 9) % 2 == 0) {
        QString text;
        for (int i = 5; i + 1 < n - 4; i += 2)
            text += QChar(ushort((uchar(item.at(i)) << 8) | uchar(item.at(i + 1))));
        const char letter = item.at(1) == ' ' ? '*' : item.at(1);
        return QStringLiteral("U %1 %2 %3")
            .arg(QString(QLatin1Char(letter)), QString::fromLatin1(item.mid(3, 2)), quoted(text.toUtf8()));
    }
    if (hasTrailer(item))
        return QStringLiteral("F ") + quoted(item.left(n - 2));
    return QStringLiteral("R ") + quoted(item);
}

} // namespace

// Escapes have two digits, so that a following character is not taken for part of the number: byte
// 0A before "1" is written \x0A1, which unquoted() reads back as the same two bytes.
QString quoted(const QByteArray &bytes)
{
    QString text(QLatin1Char('"'));
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        if (b == '"' || b == '\\')
            text += QString(QLatin1Char('\\')) + QLatin1Char(byte);
        else if (b >= 0x20 && b < 0x7F)
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return text + QLatin1Char('"');
}

// On success *end is the index just past the closing quote, which lets words() look for leftover
// text. On failure error is set, *end is untouched and the bytes returned are incomplete.
QByteArray unquoted(const QString &text, int *end, QString *error)
{
    QByteArray bytes;
    if (!text.startsWith(QLatin1Char('"'))) {
        *error = QStringLiteral("no string at \"%1\"").arg(text);
        return bytes;
    }
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            *end = i + 1;
            return bytes;
        }
        if (c != QLatin1Char('\\')) {
            bytes += QString(c).toUtf8();
            continue;
        }
        ++i;
        const QChar next = i < text.size() ? text.at(i) : QChar();
        if (next == QLatin1Char('x')) {
            bool ok = false;
            // Takes two characters, so a single digit right before the closing quote is reported
            // as a bad escape.
            const uint value = text.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok) {
                *error = QStringLiteral("bad \\x escape in %1").arg(text);
                return bytes;
            }
            bytes.append(char(value));
            i += 2;
        } else {
            bytes.append(next.toLatin1());
        }
    }
    *error = QStringLiteral("unterminated string %1").arg(text);
    return bytes;
}

QList<Item> encodeOps(const QString &ops, uint boardIndex, QString *error)
{
    QList<Item> items;
    if (ops.trimmed() == QLatin1String("-") || ops.trimmed().isEmpty())
        return items;
    for (const QString &op : splitOps(ops)) {
        // One malformed op discards the items before it too, so a row is never compared in part.
        const Item item = encodeOne(op, boardIndex, error);
        if (!error->isEmpty())
            return {};
        items << item;
    }
    return items;
}

QString decodeItems(const QList<Item> &items)
{
    QStringList lines;
    for (const Item &item : items)
        lines << QStringLiteral("    ") + decodeOne(item);
    return lines.isEmpty() ? QStringLiteral("    (nothing)") : lines.join(QLatin1Char('\n'));
}

QString sides(const QList<Item> &expected, const QList<Item> &actual)
{
    // Both texts go into one arg() call, so a "%2" inside the decoded expected ops is not taken
    // for a placeholder.
    return QStringLiteral("\n  expected:\n%1\n  actual:\n%2").arg(decodeItems(expected), decodeItems(actual));
}

// --- the sink

struct FrameSink::Connections
{
    QList<QMetaObject::Connection> list;
};

// The sink stays with the board the race has at this moment; the pointer must not be null, and the
// board must outlive the sink.
FrameSink::FrameSink(RunningRace &race) : FrameSink(*race.displayboard.load()) {}

FrameSink::FrameSink(RunningDisplayboard &sinkBoard) : m_board(sinkBoard), m_connections(new Connections)
{
    RunningDisplayboard *board = &sinkBoard;
    DeviceDisplayboard *device = &sinkBoard.device();
    // Clears what earlier calls left on the board, so that the first take() reports only what
    // happens from here on.
    resetState();
    QList<QMetaObject::Connection> &c = m_connections->list;
    // The lambdas capture this and have no context object, so they run on the emitting thread and
    // stay connected until the destructor disconnects them.
    c << QObject::connect(device, &DeviceDisplayboard::sendSocketData,
                          [this](const QByteArray &frame) { m_items << frame; });
    c << QObject::connect(device, &DeviceDisplayboard::drawText,
                          [this](int type, int x, int y, const QString &text, uint operation, uint font, bool isUnicode) {
                              m_items << record(isUnicode ? 'V' : 'G', {type, x, y, operation, font},
                                                isUnicode ? text.toUtf8() : text.toLatin1(), true);
                          });
    c << QObject::connect(device, &DeviceDisplayboard::resetRect, [this](int x, int y, int w, int h, uint operation) {
        m_items << record('Q', {x, y, w, h, operation});
    });
    // Running time tasks and page clears are reported through this observer and not through the
    // signals above; they join the same list, so their order among the frames is kept.
    FunctionDisplayboard::SideEffectObserver observer;
    observer.runningTimeTaskStarted = [this](int group, int task, uint boardIndex) {
        m_items << record('T', {group, task, boardIndex});
    };
    observer.pagesCleared = [this](int group) { m_items << record('P', {group}); };
    board->setSideEffectObserver(std::move(observer));
}

// Unhooks the lambdas and the observer while m_items still exists, as they would otherwise write
// to a destroyed sink.
FrameSink::~FrameSink()
{
    for (const QMetaObject::Connection &c : qAsConst(m_connections->list))
        QObject::disconnect(c);
    m_board.setSideEffectObserver({});
    delete m_connections;
}

void FrameSink::resetState()
{
    // take() reports whatever differs from these values, so state left standing here would show up
    // again in the next call's items.
    RunningDisplayboard &board = m_board;
    board.layoutWidth = 0;
    board.layoutHeight = 0;
    board.isSplitPause = false;
    board.timeToBeatBoardCount = 0;
    for (int group = 0; group < 2; ++group)
        if (TimerSoftware *timer = board.softwareTimer(group))
            timer->stop();
}

// Frames and observed side effects come first in the order they happened, then the state read from
// the board in the fixed order D, H, S, B. A call that sends a frame, sets the split flag and arms
// group 1 with 500 yields the frame, "D 1 500" and "S", so a golden row has to list them that way.
QList<Item> FrameSink::take()
{
    RunningDisplayboard &board = m_board;
    QList<Item> items = m_items;
    m_items.clear();
    for (int group = 0; group < 2; ++group) {
        TimerSoftware *timer = board.softwareTimer(group);
        // A group without a timer counts as idle and gives no D record.
        const unsigned count = timer ? unsigned(timer->counter()) : TimerSoftware::IDLE_VALUE;
        if (count != TimerSoftware::IDLE_VALUE)
            items << record('D', {group, count});
    }
    // One dimension other than zero is enough, and both are recorded: width 128 alone gives "H 128
    // 0".
    if (board.layoutWidth != 0 || board.layoutHeight != 0)
        items << record('H', {board.layoutWidth.load(), board.layoutHeight.load()});
    if (board.isSplitPause)
        items << record('S', {});
    if (board.timeToBeatBoardCount != 0)
        items << record('B', {board.timeToBeatBoardCount.load()});
    resetState();
    return items;
}

bool readTable(const QString &path, QList<TableRow> *rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counts skipped lines too, so a row after one comment and one blank line gets number 3,
        // its place in the file.
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Rows are added to what the list already holds, and empty columns are kept, so a column's
        // index does not shift when the one before it is blank.
        rows->append({lineNumber, line.split(QLatin1Char('\t'))});
    }
    return true;
}

} // namespace FrameOps
