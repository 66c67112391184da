#pragma once
// A workbook read back through python3-openpyxl (scripts/setup.sh installs
// it), as another program sees it: its sheets, the active one, and each
// cell that is stored with its type, value, font and alignment.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ReportsTest {

// A cell that the sheet does not store, in row().
extern const QString ABSENT;

class WorkbookReadBack
{
public:
    explicit WorkbookReadBack(const QString &path);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString activeSheet() const { return m_book.value(QStringLiteral("active")).toString(); }
    QStringList sheetNames() const;

    // The stored cells of a sheet by reference ("A1"); each holds "type"
    // (openpyxl's data type: "s" text, "n" number or blank, "f" formula),
    // "value" (text; null for a blank), "cached" (a formula's value),
    // "bold", "size" and "align".
    QJsonObject cells(int sheet = 0) const;
    QJsonObject cell(const QString &reference, int sheet = 0) const;
    // Values of row from column 1 to its last stored cell: a blank is an
    // empty text, a cell not stored ABSENT.
    QStringList row(int row, int sheet = 0) const;
    // Number of rows up to the last stored cell.
    int rowCount(int sheet = 0) const;
    // Column letters with an explicit width, and their widths.
    QJsonObject widths(int sheet = 0) const;

private:
    QJsonObject sheet(int index) const;

    QJsonObject m_book;
    QString m_error;
};

// Debian's interpreter, where python3-openpyxl lives (another python3 may
// come first on the PATH).
QString python();

// One request to the openpyxl interpreter that the test run shares:
// {"path": p} reads the workbook p back ("book": as WorkbookReadBack holds
// it); {"script": s, "path": p} runs s with sys, datetime and openpyxl
// imported and sys.argv[1] = p. What failed goes to error.
QJsonObject askOpenpyxl(const QJsonObject &request, QString *error);

// Column number of a reference's letters ("B7" -> 2) and its row (7).
int columnOf(const QString &reference);
int rowOf(const QString &reference);

} // namespace ReportsTest
