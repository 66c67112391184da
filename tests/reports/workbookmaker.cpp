#include "workbookmaker.h"

#include "workbookreadback.h"

#include <QJsonObject>

#include <zip.h>

namespace ReportsTest {

namespace {

bool addPart(zipFile zip, const QString &name, const QByteArray &bytes)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_SPEED)
        != ZIP_OK)
        return false;
    const bool written = bytes.isEmpty() || zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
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
    return writeZipWithZeros(path, parts, QString(), 0);
}

bool writeZipWithZeros(const QString &path, const QVector<ZipPart> &parts, const QString &name, qint64 bytes)
{
    zipFile zip = zipOpen64(path.toLocal8Bit().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipPart &part : parts)
        ok = ok && addPart(zip, part.first, part.second);
    if (ok && !name.isEmpty()) {
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_BEST_SPEED)
             == ZIP_OK;
        const QByteArray chunk(1 << 20, '\0');
        for (qint64 done = 0; ok && done < bytes; done += chunk.size())
            ok = zipWriteInFileInZip(zip, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

QVector<ZipPart> minimalWorkbook(const QByteArray &sheetXml, const QByteArray &sharedStringsXml)
{
    QByteArray relations = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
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
    if (!sharedStringsXml.isEmpty())
        parts.append({"xl/sharedStrings.xml", R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + sharedStringsXml + "</sst>"});
    return parts;
}

} // namespace ReportsTest
