#pragma once
// Reads the first worksheet of an .xlsx workbook (a zip of XML parts) into
// memory: each stored cell's value (text, number or boolean) and, told by
// its number format, whether it holds a date-time. A workbook is outside
// input, so every part is bounded while it is read: a part is parsed as it
// inflates, piece by piece, never held whole; a part that inflates past
// MAX_ENTRY_BYTES, a workbook past MAX_INFLATED_BYTES, elements nested
// deeper than MAX_DEPTH, a sheet past the row, column or cell caps, or a
// text past MAX_TEXT_LENGTH, is refused whole at once.
//
// Thread rules: an object is used by one thread at a time.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SheetCell
{
    // QString, double or bool; invalid for a cell stored without a value.
    QVariant value;
    bool isDateTime = false;
    // Valid only when isDateTime.
    QDateTime dateTime;
};

class WorkbookReader
{
public:
    static constexpr qint64 MAX_FILE_BYTES = 64 * 1024 * 1024;
    static constexpr qint64 MAX_ENTRY_BYTES = 64 * 1024 * 1024;
    static constexpr qint64 MAX_INFLATED_BYTES = 128 * 1024 * 1024;
    // A sheet nests its values five or six levels deep.
    static constexpr int MAX_DEPTH = 32;
    static constexpr int MAX_ENTRIES = 4096;
    static constexpr int MAX_ROWS = 100000;
    static constexpr int MAX_COLUMNS = 1024;
    static constexpr int MAX_CELLS = 2000000;
    static constexpr int MAX_TEXT_LENGTH = 32767;

    // False, with error() saying why and no cell kept, when the file cannot
    // be read, is no workbook or passes a cap.
    bool open(const QString &path);
    bool read(const QByteArray &zipBytes);

    QString error() const { return m_error; }
    // The cell at row and column (from 1); null when the sheet stores none.
    const SheetCell *cell(int row, int column) const;
    int cellCount() const { return m_cells.size(); }
    // Every stored cell, in no order.
    void forEachCell(const std::function<void(int row, int column, const SheetCell &cell)> &visit) const;
    // The largest row number that holds a cell; 0 when none.
    int lastRow() const { return m_lastRow; }

private:
    QHash<qint64, SheetCell> m_cells;
    int m_lastRow = 0;
    QString m_error;
};

// Date-time of a spreadsheet serial (days since 1899-12-30, the fraction the
// time of day); invalid out of the years 1 to 9999.
QDateTime dateTimeOfSerial(double serial);
// Whether the number format shows a date or a time: the built-in formats 14
// to 22 and 45 to 47, or a custom code with date or time tokens outside its
// quoted texts and brackets.
bool isDateTimeFormat(int numFmtId, const QString &formatCode);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
