/*
 * Makes xlsx files for the tests in two ways: by handing a script to openpyxl, or by writing the
 * parts into a zip with minizip. writeZip() is writeZipWithFill() without the filled entry, and
 * ordinary parts go through addPart(), which lets minizip compress them. The filled entry is put
 * together from blocks that deflatedBlock() has already compressed, so its checksum and inflated
 * size have to be worked out here and handed over on closing. minimalWorkbook() only builds the
 * list of parts, which a caller may change before writing.
 */
#include "workbookmaker.h"

#include "workbookreadback.h"

#include <QJsonObject>

#include <zip.h>
#include <zlib.h>

namespace ReportsTest {

namespace {

bool addPart(zipFile zip, const QString &name, const QByteArray &bytes)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_SPEED)
        != ZIP_OK)
        return false;
    // An empty part needs no write. The close below comes first in its condition, so the entry is
    // closed even when the write failed.
    const bool written = bytes.isEmpty() || zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// bytes as raw deflate blocks that end with a full flush, so that copies
// of them follow one another in one stream; with finish, the last block of
// a stream instead. Empty when deflate fails.
QByteArray deflatedBlock(QByteArray bytes, bool finish)
{
    z_stream stream{};
    // The negative window size gives raw deflate data without a zlib header, which is the form zip
    // entries hold.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    // Room left in the output shows that the flush is complete; with none left, deflate could
    // still be holding data back.
    const bool ok = (finish ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0 && stream.avail_out > 0;
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return ok ? out : QByteArray();
}

} // namespace

QString writeWithOpenpyxl(const QString &script, const QString &path)
{
    QString error;
    askOpenpyxl({{QStringLiteral("script"), script}, {QStringLiteral("path"), path}}, &error);
    if (!error.isEmpty())
        return QStringLiteral("openpyxl could not write %1: %2").arg(path, error);
    return QString();
}

bool writeZip(const QString &path, const QVector<ZipPart> &parts)
{
    return writeZipWithFill(path, parts, QString(), 0, '\0');
}

bool writeZipWithFill(const QString &path, const QVector<ZipPart> &parts, const QString &name, qint64 bytes, char fill,
                      const QByteArray &head)
{
    zipFile zip = zipOpen64(path.toLocal8Bit().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipPart &part : parts)
        ok = ok && addPart(zip, part.first, part.second);
    if (ok && !name.isEmpty()) {
        // Deflating that many bytes takes longer than the tests around it:
        // one chunk is deflated and its blocks repeated, raw, in one stream.
        constexpr int CHUNK = 1 << 20;
        // Rounded up to whole chunks, so the entry may be larger than asked but never smaller:
        // 1048577 bytes make 2 chunks, 2097152 bytes.
        const qint64 chunks = (bytes + CHUNK - 1) / CHUNK;
        const QByteArray chunk(CHUNK, fill);
        const QByteArray block = deflatedBlock(chunk, false);
        // The repeated blocks don't mark the end of the stream, so this empty final block has to
        // close it.
        const QByteArray last = deflatedBlock(QByteArray(), true);
        const QByteArray headBlock = head.isEmpty() ? QByteArray() : deflatedBlock(head, false);
        const uLong chunkCrc = crc32(0L, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(CHUNK));
        zip_fileinfo info{};
        // An empty head rightly gives an empty block; only a head that was given but could not be
        // deflated counts as a failure. The last argument, 1, tells minizip to store the data as
        // it comes instead of compressing it again.
        ok = !block.isEmpty() && !last.isEmpty() && headBlock.isEmpty() == head.isEmpty()
             && zipOpenNewFileInZip2(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_BEST_SPEED, 1)
                    == ZIP_OK;
        uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(head.constData()), uInt(head.size()));
        if (ok && !head.isEmpty())
            ok = zipWriteInFileInZip(zip, headBlock.constData(), unsigned(headBlock.size())) == ZIP_OK;
        for (qint64 done = 0; ok && done < chunks; ++done) {
            ok = zipWriteInFileInZip(zip, block.constData(), unsigned(block.size())) == ZIP_OK;
            // The checksum covers the inflated bytes. Combining it with that of one chunk extends
            // it by CHUNK bytes without running over them again.
            crc = crc32_combine(crc, chunkCrc, CHUNK);
        }
        ok = ok && zipWriteInFileInZip(zip, last.constData(), unsigned(last.size())) == ZIP_OK;
        // minizip saw only compressed data, so it must be told the inflated size and the checksum.
        // The close stands before "&& ok" so that it runs after a failed write as well.
        ok = zipCloseFileInZipRaw(zip, uLong(head.size() + chunks * CHUNK), crc) == ZIP_OK && ok;
    }
    // Reached after every failure past the opening, so that the archive is closed in each case.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

QVector<ZipPart> minimalWorkbook(const QByteArray &sheetXml, const QByteArray &sharedStringsXml)
{
    QByteArray relations = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    // The relation and the part appended below go together: a workbook without shared strings
    // names none.
    if (!sharedStringsXml.isEmpty())
        relations += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    relations += "</Relationships>";
    QVector<ZipPart> parts{
        {"_rels/.rels", R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
        {"xl/workbook.xml", R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", relations},
        {"xl/worksheets/sheet1.xml", R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + sheetXml
                                         + "</sheetData></worksheet>"}};
    // This part has to stay last, as the test of oversized shared strings takes it off the end and
    // writes its own.
    if (!sharedStringsXml.isEmpty())
        parts.append({"xl/sharedStrings.xml", R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + sharedStringsXml + "</sst>"});
    return parts;
}

} // namespace ReportsTest
