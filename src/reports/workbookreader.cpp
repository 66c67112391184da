/*
 * Reads the first sheet of an xlsx workbook from memory into a table of cells keyed by row and
 * column. Zip inflates one archive entry at a time under size caps, and XmlPart feeds those pieces
 * to a streaming XML parser. WorkbookReader::read follows the relations to the workbook part and
 * its first sheet, loads shared texts and date styles, and only then walks the cells, which refer
 * to both by index. Trouble on the way is thrown as Refused and ends in read, which empties the
 * table and keeps the message.
 */
#include "reports/workbookreader.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString RELATIONSHIPS_NS = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Carries the reason for giving up from any depth of the reading to the catch in
// WorkbookReader::read. The text travels as UTF-8 and is decoded as UTF-8 there.
class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString &why) : std::runtime_error(why.toStdString()) {}
};

// --- the zip, read from memory through minizip's file functions

struct MemoryStream
{
    // Borrowed, not owned: the byte array must outlive the stream.
    const QByteArray *bytes;
    qint64 position = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void *, int)
{
    // The opaque pointer is the byte array that Zip registered; the file name is ignored.
    // memoryClose deletes the stream made here.
    return new MemoryStream{static_cast<const QByteArray *>(opaque)};
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *memory = static_cast<MemoryStream *>(stream);
    const qint64 left = memory->bytes->size() - memory->position;
    // A read past the end is cut short: 100 bytes asked with 30 left copies 30, and at the end 0.
    // The lower bound holds because memorySeek keeps the position between 0 and the size.
    const qint64 count = qBound<qint64>(0, qint64(size), left);
    std::memcpy(buffer, memory->bytes->constData() + memory->position, size_t(count));
    memory->position += count;
    return uLong(count);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void *, uLong)
{
    // Reports nothing written, as the archive is only read.
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->position);
}

// Moves the position, or returns -1 and leaves it where it was when the target lies outside the
// bytes. The size itself is a valid target, so seeking to the end and asking memoryTell yields the
// length.
long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *memory = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = memory->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = memory->bytes->size();
    const qint64 target = base + qint64(offset);
    if (offset > ZPOS64_T(memory->bytes->size()) || target < 0 || target > memory->bytes->size())
        return -1;
    memory->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream *>(stream);
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    // The streams keep no error state; a short read shows in the count that memoryRead returns.
    return 0;
}

// Owns the bytes, the minizip handle over them and the state of the one entry open at a time. It
// cannot be copied, since a second object would close the same handle again.
class Zip
{
public:
    explicit Zip(const QByteArray &bytes) : m_bytes(bytes)
    {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = memoryOpen;
        functions.zread_file = memoryRead;
        functions.zwrite_file = memoryWrite;
        functions.ztell64_file = memoryTell;
        functions.zseek64_file = memorySeek;
        functions.zclose_file = memoryClose;
        functions.zerror_file = memoryError;
        // The cast is only there because minizip takes a plain void pointer; the callbacks never
        // write through it. It points to the member, not to the constructor's argument, which may
        // be gone by the time of a later read.
        functions.opaque = const_cast<QByteArray *>(&m_bytes);
        m_zip = unzOpen2_64("workbook", &functions);
        if (!m_zip)
            throw Refused(QStringLiteral("the file is no workbook (no zip archive)"));
        unz_global_info64 info{};
        if (unzGetGlobalInfo64(m_zip, &info) != UNZ_OK || info.number_entry > ZPOS64_T(WorkbookReader::MAX_ENTRIES))
            throw Refused(QStringLiteral("the archive holds too many entries"));
    }
    ~Zip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    // The name must match in case. A hit also makes the entry minizip's current one, and open()
    // relies on that when it opens the current file right after.
    bool has(const QString &name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    // Opens the entry for inflate(); one entry at a time.
    void open(const QString &name)
    {
        if (!has(name))
            throw Refused(QStringLiteral("the workbook has no part %1").arg(name));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw Refused(QStringLiteral("the part %1 cannot be read").arg(name));
        m_part = name;
        // Only the count of the single part starts anew; m_inflated runs on over all parts, and a
        // part opened twice counts twice.
        m_partBytes = 0;
        m_open = true;
    }

    // The next piece of the open entry, empty at its end. The caps are
    // checked while inflating, so a bomb stops at MAX_ENTRY_BYTES (or the
    // workbook's MAX_INFLATED_BYTES) whatever its header claims.
    QByteArray inflate()
    {
        // Asking again after the end stays harmless and gives another empty piece.
        if (!m_open)
            return QByteArray();
        QByteArray piece(PIECE_BYTES, Qt::Uninitialized);
        const int count = unzReadCurrentFile(m_zip, piece.data(), PIECE_BYTES);
        if (count < 0)
            throw Refused(QStringLiteral("the part %1 is damaged").arg(m_part));
        if (count == 0) {
            // Cleared before the closing, so that a throw on the next lines does not make close()
            // shut the entry a second time. minizip compares the checksum when an entry read to
            // its end is closed.
            m_open = false;
            if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                throw Refused(QStringLiteral("the part %1 is damaged (checksum)").arg(m_part));
            return QByteArray();
        }
        // Counted before the piece is handed out, so no more than one piece beyond a cap is ever
        // inflated.
        m_partBytes += count;
        m_inflated += count;
        if (m_partBytes > WorkbookReader::MAX_ENTRY_BYTES)
            throw Refused(QStringLiteral("the part %1 inflates past %2 bytes")
                              .arg(m_part)
                              .arg(WorkbookReader::MAX_ENTRY_BYTES));
        if (m_inflated > WorkbookReader::MAX_INFLATED_BYTES)
            throw Refused(QStringLiteral("the workbook inflates past %1 bytes").arg(WorkbookReader::MAX_INFLATED_BYTES));
        // The buffer starts uninitialized; bytes beyond the count must not reach the parser.
        piece.truncate(count);
        return piece;
    }

    // Ends the open entry early (its reader found what it looked for).
    void close()
    {
        // The result is dropped on purpose of order: this runs from XmlPart's destructor, which
        // must not throw, and an entry left halfway has no complete checksum to compare.
        if (m_open)
            unzCloseCurrentFile(m_zip);
        m_open = false;
    }

private:
    static constexpr int PIECE_BYTES = 64 * 1024;

    const QByteArray m_bytes;
    unzFile m_zip = nullptr;
    QString m_part;
    qint64 m_partBytes = 0;
    qint64 m_inflated = 0;
    bool m_open = false;
};

// Hands the text back so that the test can wrap an expression. Where text grows piece by piece it
// is called after each step, which stops the growth near the limit.
QString checkedText(const QString &text)
{
    if (text.size() > WorkbookReader::MAX_TEXT_LENGTH)
        throw Refused(QStringLiteral("a text is longer than %1 characters").arg(WorkbookReader::MAX_TEXT_LENGTH));
    return text;
}

// One XML part read as it inflates, never whole in memory, its element
// depth bounded: each open level costs the parser memory, so a small
// archive of nested elements would cost gigabytes.
class XmlPart
{
public:
    XmlPart(Zip &zip, const QString &part) : m_zip(zip), m_part(part) { m_zip.open(part); }
    // Closes the entry on every way out, exceptions included. Two XmlParts on one Zip must not
    // overlap in life, as both would read and close the same current entry.
    ~XmlPart() { m_zip.close(); }
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // The next token, fed from the entry as the parser asks for more.
    QXmlStreamReader::TokenType readNext()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            // The parser reports a premature end whenever its data runs out, and goes on once more
            // is added. Only when the entry has nothing left does the error stand, which ends the
            // callers' loops and is reported by check().
            if (token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                const QByteArray more = m_zip.inflate();
                if (!more.isEmpty()) {
                    m_xml.addData(more);
                    continue;
                }
            }
            // The depth rises only for a start element, since the second test is not evaluated
            // otherwise. The root counts as 1, so exactly MAX_DEPTH levels pass.
            if (token == QXmlStreamReader::StartElement && ++m_depth > WorkbookReader::MAX_DEPTH)
                throw Refused(QStringLiteral("the part %1 nests elements deeper than %2")
                                  .arg(m_part)
                                  .arg(WorkbookReader::MAX_DEPTH));
            if (token == QXmlStreamReader::EndElement)
                --m_depth;
            return token;
        }
    }

    // The text of the element just started, up to its end: with the text
    // of its child elements, or (else) refused when it has one.
    QString elementText(bool withChildren)
    {
        QString text;
        // The element just started is already counted. For one at depth 4, a child goes to 5 and
        // back to 4, which does not stop the loop; the element's own end brings 3 and does.
        const int depth = m_depth;
        while (!atEnd()) {
            readNext();
            // One text may arrive as several tokens, so it is gathered rather than taken from the
            // first.
            if (m_xml.isCharacters() || m_xml.isEntityReference()) {
                text += m_xml.text();
                checkedText(text);
            } else if (m_xml.isEndElement() && m_depth < depth) {
                break;
            } else if (m_xml.isStartElement() && !withChildren) {
                throw Refused(QStringLiteral("the part %1 holds an element inside a value").arg(m_part));
            }
        }
        return text;
    }

    bool atEnd() const { return m_xml.atEnd(); }
    // For looking at the current token. Moving on must go through readNext() of this class, or the
    // parser gets no further data and the depth goes wrong.
    QXmlStreamReader &xml() { return m_xml; }

    // At the end of the reading: refused when the XML is broken or ended
    // early.
    void check() const
    {
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw Refused(QStringLiteral("the part %1 is no valid XML: %2").arg(m_part, m_xml.errorString()));
        if (m_xml.hasError())
            throw Refused(QStringLiteral("the part %1 ends early").arg(m_part));
    }

private:
    Zip &m_zip;
    const QString m_part;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

// --- the XML parts

// The folder of a part ("xl/" of "xl/workbook.xml") and a relation's target
// resolved from it.
QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Turns a relation's target into an entry name. From "xl/workbook.xml", "worksheets/a.xml" gives
// "xl/worksheets/a.xml" and "../b.xml" gives "b.xml", while "/xl/c.xml" just loses its slash. A
// ".." at the top level is dropped.
QString resolve(const QString &fromPart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = (folderOf(fromPart) + target).split(QLatin1Char('/'));
    QStringList resolved;
    for (const QString &piece : parts) {
        if (piece == QLatin1String(".."))
            resolved.isEmpty() ? void() : resolved.removeLast();
        else if (piece != QLatin1String("."))
            resolved << piece;
    }
    return resolved.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relsOf(const QString &part)
{
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

struct Relation
{
    QString type;
    // Already resolved to an entry name of the archive.
    QString target;
};

// Maps relation ids to their type and target; fromPart is the part the targets are relative to,
// empty for the archive's root. A missing relations part is no error and gives an empty map, and a
// repeated id keeps the last entry.
QHash<QString, Relation> relations(Zip &zip, const QString &relsPart, const QString &fromPart)
{
    QHash<QString, Relation> found;
    if (!zip.has(relsPart))
        return found;
    XmlPart reader(zip, relsPart);
    QXmlStreamReader &xml = reader.xml();
    while (!reader.atEnd()) {
        reader.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            if (found.size() >= WorkbookReader::MAX_ENTRIES)
                throw Refused(QStringLiteral("the part %1 holds too many relations").arg(relsPart));
            const auto attributes = xml.attributes();
            found.insert(attributes.value(QLatin1String("Id")).toString(),
                         {attributes.value(QLatin1String("Type")).toString(),
                          resolve(fromPart, attributes.value(QLatin1String("Target")).toString())});
        }
    }
    reader.check();
    return found;
}

QString targetOfType(const QHash<QString, Relation> &found, const QString &typeEnd)
{
    for (const Relation &relation : found) {
        // Only the end of the type is compared, so its leading address does not matter. Callers
        // get an empty name when nothing fits.
        if (relation.type.endsWith(typeEnd))
            return relation.target;
    }
    return QString();
}

// Text of an <si> or <is>: its <t>, or the <t> of its runs; phonetic
// readings are left out.
QString richText(XmlPart &reader)
{
    QXmlStreamReader &xml = reader.xml();
    QString text;
    // The caller has just read the start of the element, which counts as 1. A <t> read by
    // elementText is consumed with its end and leaves the depth alone; one inside <rPh> is counted
    // like any other element, and its text is passed over.
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t") && !phonetic) {
            // Reads up to and with the end of <t>.
            text += reader.elementText(true);
        } else if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                phonetic = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                phonetic = false;
        }
        checkedText(text);
    }
    reader.check();
    return text;
}

// Cells name these texts by position, so an empty one is appended too; leaving it out would shift
// all that follow. Without the part the list is empty, and a cell that names a text is then
// refused.
QVector<QString> sharedStrings(Zip &zip, const QString &part)
{
    QVector<QString> strings;
    if (part.isEmpty() || !zip.has(part))
        return strings;
    XmlPart reader(zip, part);
    QXmlStreamReader &xml = reader.xml();
    while (!reader.atEnd()) {
        reader.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            if (strings.size() >= WorkbookReader::MAX_CELLS)
                throw Refused(QStringLiteral("the workbook holds more than %1 texts").arg(WorkbookReader::MAX_CELLS));
            strings.append(richText(reader));
        }
    }
    reader.check();
    return strings;
}

// Per cell style index, whether it shows a date-time.
QVector<bool> dateStyles(Zip &zip, const QString &part)
{
    QVector<bool> styles;
    if (part.isEmpty() || !zip.has(part))
        return styles;
    QHash<int, QString> formats;
    XmlPart reader(zip, part);
    QXmlStreamReader &xml = reader.xml();
    // Other lists of the style part hold <xf> elements as well, but a cell's style index counts
    // only those inside <cellXfs>.
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                formats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                               checkedText(attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                if (styles.size() >= WorkbookReader::MAX_CELLS)
                    throw Refused(QStringLiteral("the workbook holds too many cell styles"));
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // An id with no format code of its own gives an empty code here, so the id alone
                // decides. Codes must come before the styles that use them, as the part is read
                // once from front to back.
                styles.append(isDateTimeFormat(id, formats.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    reader.check();
    return styles;
}

// "B7" -> column 2, row 7; false when it is no reference.
bool parseReference(const QStringRef &reference, int *row, int *column)
{
    int i = 0;
    qint64 col = 0;
    while (i < reference.size() && reference.at(i).isLetter() && reference.at(i).unicode() < 128) {
        // Letters are digits of base 26 running from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28.
        // Testing the cap after each letter keeps a long run of letters from overflowing.
        col = col * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        if (col > WorkbookReader::MAX_COLUMNS)
            throw Refused(QStringLiteral("the sheet has more than %1 columns").arg(WorkbookReader::MAX_COLUMNS));
        ++i;
    }
    bool ok = false;
    const qint64 r = reference.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || (col == 0 && i > 0))
        return false;
    if (r > WorkbookReader::MAX_ROWS)
        throw Refused(QStringLiteral("the sheet has more than %1 rows").arg(WorkbookReader::MAX_ROWS));
    *row = int(r);
    // Digits alone, as in a row's number, leave the caller's column untouched.
    if (i > 0)
        *column = int(col);
    return true;
}

} // namespace

// Converts a day count whose fraction is the time of day: 45000.25 is 2023-03-15 06:00. A serial
// that is not finite, is negative or exceeds 2958466 gives an invalid date-time.
QDateTime dateTimeOfSerial(double serial)
{
    // Days 1 to 3,652,425 span the years 1900 to 9999.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return QDateTime();
    // Rounding to whole milliseconds comes before the split into day and time, so a fraction just
    // short of midnight moves to the next day instead of giving a time of 24:00. 45000.25 gives
    // 3888021600000 ms: 45000 days and 21600000 ms.
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    // With this starting day the serials from 61, 1900-03-01, agree with Excel, which counts a 29
    // February 1900 that never was.
    const QDate date = QDate(1899, 12, 30).addDays(ms / 86400000);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
}

// Built-in date and time ids decide by themselves, as a workbook need not spell out their codes.
// Otherwise the code is scanned for a date or time letter that is not literal text: "yyyy-mm-dd"
// is found at its first letter, while 0" days" is not a date.
bool isDateTimeFormat(int numFmtId, const QString &formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47))
        return true;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            // [h], [mm] and [ss] are elapsed times; other brackets are colours and conditions.
            const QChar lower = c.toLower();
            if (lower == QLatin1Char('h') || lower == QLatin1Char('m') || lower == QLatin1Char('s'))
                return true;
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after these signs is a literal, a width or a filler, not a format
            // letter, so it is skipped: 0\d is no date.
            ++i;
        } else {
            const QChar lower = c.toLower();
            if (lower == QLatin1Char('d') || lower == QLatin1Char('m') || lower == QLatin1Char('y')
                || lower == QLatin1Char('h') || lower == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

bool WorkbookReader::open(const QString &path)
{
    // Cleared here as well as in read(), because the early returns below would otherwise leave the
    // cells of the previous workbook.
    m_cells.clear();
    m_lastRow = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > MAX_FILE_BYTES) {
        m_error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(MAX_FILE_BYTES);
        return false;
    }
    // Reading at most the cap keeps the bound even if the file grows after its size was tested.
    return read(file.read(MAX_FILE_BYTES));
}

bool WorkbookReader::read(const QByteArray &zipBytes)
{
    m_cells.clear();
    m_lastRow = 0;
    m_error.clear();
    try {
        Zip zip(zipBytes);
        const QString workbook = [&] {
            const QString target = targetOfType(relations(zip, QStringLiteral("_rels/.rels"), QString()),
                                                QStringLiteral("/officeDocument"));
            // The usual place, taken when the root relations are missing or name no workbook.
            return target.isEmpty() ? QStringLiteral("xl/workbook.xml") : target;
        }();
        const QHash<QString, Relation> bookRelations = relations(zip, relsOf(workbook), workbook);

        // The first sheet of the workbook's list.
        QString sheetPart;
        {
            // The block ends this reader before the next part is opened, as the archive holds one
            // open entry.
            XmlPart reader(zip, workbook);
            QXmlStreamReader &xml = reader.xml();
            while (!reader.atEnd() && sheetPart.isEmpty()) {
                reader.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                    const QString id = xml.attributes().value(RELATIONSHIPS_NS, QLatin1String("id")).toString();
                    // An unknown id yields an empty relation, and so an empty target.
                    sheetPart = bookRelations.value(id).target;
                    if (sheetPart.isEmpty())
                        throw Refused(QStringLiteral("the first sheet has no part"));
                }
            }
            // Comes first so that broken XML is reported as such and not as a workbook without a
            // sheet. After a hit the part is left unread, so there is no end to check.
            if (sheetPart.isEmpty())
                reader.check();
            if (sheetPart.isEmpty())
                throw Refused(QStringLiteral("the workbook has no sheet"));
        }
        const QVector<QString> strings
            = sharedStrings(zip, targetOfType(bookRelations, QStringLiteral("/sharedStrings")));
        const QVector<bool> dates = dateStyles(zip, targetOfType(bookRelations, QStringLiteral("/styles")));

        XmlPart reader(zip, sheetPart);
        QXmlStreamReader &xml = reader.xml();
        // The running position, for rows and cells that carry no reference: a cell without one
        // after D3 lands in column 5, and a row without a number follows the previous one.
        int row = 0;
        int column = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const QStringRef r = xml.attributes().value(QLatin1String("r"));
                int dummy = 0;
                if (r.isEmpty())
                    ++row;
                else if (!parseReference(r, &row, &dummy))
                    throw Refused(QStringLiteral("a row of the sheet has no valid number"));
                // Needed for the counted rows; a written number was already tested by
                // parseReference.
                if (row > MAX_ROWS)
                    throw Refused(QStringLiteral("the sheet has more than %1 rows").arg(MAX_ROWS));
                column = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c"))
                continue;
            const auto attributes = xml.attributes();
            const QStringRef reference = attributes.value(QLatin1String("r"));
            // A written reference replaces the running position, its row included. With digits
            // alone the column stays, so at the start of a row it is still 0 and the cell is
            // refused.
            if (reference.isEmpty()) {
                if (++column > MAX_COLUMNS)
                    throw Refused(QStringLiteral("the sheet has more than %1 columns").arg(MAX_COLUMNS));
            } else if (!parseReference(reference, &row, &column) || column < 1) {
                throw Refused(QStringLiteral("a cell of the sheet has no valid reference"));
            }
            if (row < 1)
                throw Refused(QStringLiteral("a cell of the sheet lies in no row"));
            const QString type = attributes.value(QLatin1String("t")).toString();
            // A cell without a style converts to 0 and takes the first one.
            const int style = attributes.value(QLatin1String("s")).toInt();
            QString raw;
            bool hasValue = false;
            // Walks to the end of the cell, itself counted as 1. The readers of <v> and <is>
            // consume their own end tags; other children, such as a formula, only move the depth
            // and leave no text.
            int depth = 1;
            while (depth > 0 && !reader.atEnd()) {
                reader.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v")) {
                        raw = reader.elementText(false);
                        hasValue = true;
                    } else if (xml.name() == QLatin1String("is")) {
                        raw = richText(reader);
                        hasValue = true;
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            // A cell without a value is stored too, so cell() finds it.
            SheetCell cell;
            if (hasValue) {
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw Refused(QStringLiteral("a cell names a text the workbook does not hold"));
                    cell.value = strings.at(index);
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                           || type == QLatin1String("e")) {
                    cell.value = raw;
                } else if (type == QLatin1String("b")) {
                    cell.value = raw.trimmed() == QLatin1String("1");
                } else if (type == QLatin1String("d")) {
                    // The raw text stays the value either way; a text that is no ISO date just
                    // leaves isDateTime false.
                    cell.dateTime = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
                    cell.isDateTime = cell.dateTime.isValid();
                    cell.value = raw;
                } else {
                    bool ok = false;
                    const double number = raw.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(number))
                        throw Refused(QStringLiteral("a number cell holds no number"));
                    cell.value = number;
                    // The number remains the value beside the date-time. A style index outside the
                    // list leaves a plain number.
                    if (style >= 0 && style < dates.size() && dates.at(style)) {
                        cell.dateTime = dateTimeOfSerial(number);
                        cell.isDateTime = cell.dateTime.isValid();
                    }
                }
            }
            if (m_cells.size() >= MAX_CELLS)
                throw Refused(QStringLiteral("the sheet has more than %1 cells").arg(MAX_CELLS));
            // Columns run from 1 to MAX_COLUMNS, so a factor one larger gives each position its
            // own key. With W for that factor, B7 is stored under 7 * W + 2, and forEachCell gets
            // 7 and 2 back by division and remainder.
            m_cells.insert(qint64(row) * (MAX_COLUMNS + 1) + column, cell);
            // References may come in any order, so the last cell read need not lie in the last
            // row.
            m_lastRow = qMax(m_lastRow, row);
        }
        reader.check();
        return true;
    } catch (const std::exception &refused) {
        // A workbook is taken whole or not at all: cells read before the trouble are dropped.
        m_cells.clear();
        m_lastRow = 0;
        m_error = QString::fromUtf8(refused.what());
        return false;
    }
}

const SheetCell *WorkbookReader::cell(int row, int column) const
{
    // A column past the limit must be stopped here, or its key would run into the next row:
    // MAX_COLUMNS + 2 in row 1 equals column 1 of row 2.
    if (row < 1 || column < 1 || column > MAX_COLUMNS)
        return nullptr;
    const auto found = m_cells.constFind(qint64(row) * (MAX_COLUMNS + 1) + column);
    // The pointer leads into the table and ends with the next open() or read().
    return found == m_cells.constEnd() ? nullptr : &found.value();
}

// The visitor must not call open() or read() on this reader, since both clear the table being
// walked.
void WorkbookReader::forEachCell(const std::function<void(int, int, const SheetCell &)> &visit) const
{
    for (auto i = m_cells.constBegin(); i != m_cells.constEnd(); ++i)
        visit(int(i.key() / (MAX_COLUMNS + 1)), int(i.key() % (MAX_COLUMNS + 1)), i.value());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
