#pragma once
// Workbooks made for the import tests as other programs make them: by a
// python3-openpyxl script, or part by part into a zip (minizip), for the
// layouts openpyxl never writes and for hostile archives.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace ReportsTest {

// Runs the script with sys.argv[1] = path; an empty text, or what failed.
QString writeWithOpenpyxl(const QString &script, const QString &path);

using ZipPart = QPair<QString, QByteArray>;
// The parts deflated into a zip at path; false when it cannot be written.
bool writeZip(const QString &path, const QVector<ZipPart> &parts);
// The parts of a one-sheet workbook around that sheet XML (no styles, no
// shared strings unless given).
QVector<ZipPart> minimalWorkbook(const QByteArray &sheetXml, const QByteArray &sharedStringsXml = QByteArray());
// A zip whose entry name is head, then bytes of fill, that many once
// inflated (streamed, so the test holds no such buffer), besides the parts.
// Blanks are XML that a reader reads on to the end; zeros are none. A
// reader reads blanks inside an element (head its start tag) in a third of
// the time it takes for blanks before the first one.
bool writeZipWithFill(const QString &path, const QVector<ZipPart> &parts, const QString &name, qint64 bytes, char fill,
                      const QByteArray &head = QByteArray());

} // namespace ReportsTest
