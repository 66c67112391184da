#pragma once
// Our workbook writer over libxlsxwriter: the document is kept in memory and
// only serialised by saveAs, because libxlsxwriter counts from 0, cannot
// rename a sheet nor size a column to its content, and drops a blank cell
// that has no format. So sheet names are given late, widths come from the
// cells' text, the current sheet is the active one, a blank cell gets the
// default format and a formula is written with its result as the caller
// computed it, which readers that do not recalculate show.
//
// Rows and columns count from 1, as in "A1". Text is always a string cell:
// a text that starts with "=" stays text; only writeFormula writes a formula.
// An empty text is a blank cell.
//
// saveAs writes beside the target and renames, so the file appears whole or
// not at all.
//
// Thread rules: one thread at a time; it touches no shared state.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct CellFormat
{
    enum class Align { General, Left, Center, Right };
    bool bold = false;
    // Points; 0 keeps the default size.
    double fontSize = 0;
    Align align = Align::General;

    bool isDefault() const { return !bold && fontSize <= 0 && align == Align::General; }
    bool operator==(const CellFormat &other) const
    {
        return bold == other.bold && fontSize == other.fontSize && align == other.align;
    }
};

class WorkbookWriter
{
public:
    // One sheet, "Sheet1", current.
    WorkbookWriter();

    // --- sheets
    QString currentSheetName() const;
    QStringList sheetNames() const;
    // Appends a sheet and makes it current; an empty name gives "SheetN".
    // False when a sheet of that name exists.
    bool addSheet(const QString &name = QString());
    // False when from is missing or to is taken by another sheet.
    bool renameSheet(const QString &from, const QString &to);
    // Makes the named sheet current; false when there is none.
    bool selectSheet(const QString &name);

    // --- cells of the current sheet (row and column from 1); a row or
    // column out of the sheet's range throws std::out_of_range.
    void writeText(int row, int column, const QString &text, const CellFormat &format = CellFormat());
    void writeText(const QString &reference, const QString &text, const CellFormat &format = CellFormat());
    void writeNumber(int row, int column, double value, const CellFormat &format = CellFormat());
    void writeNumber(const QString &reference, double value, const CellFormat &format = CellFormat());
    // formula without its leading "=" or with it, and its result: a number,
    // or a text.
    void writeFormula(int row, int column, const QString &formula, double result,
                      const CellFormat &format = CellFormat());
    void writeFormula(int row, int column, const QString &formula, const QString &result,
                      const CellFormat &format = CellFormat());
    void writeFormula(const QString &reference, const QString &formula, double result,
                      const CellFormat &format = CellFormat());
    void writeFormula(const QString &reference, const QString &formula, const QString &result,
                      const CellFormat &format = CellFormat());

    // --- columns of the current sheet
    // Character widths; a width set here holds over sizing to content.
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    // Every column of the current sheet is sized to its widest cell text
    // when the workbook is saved.
    void autosizeColumns();

    // (row, column) of "A1" style references; throws std::invalid_argument
    // on anything else.
    static std::pair<int, int> cellOf(const QString &reference);

    // Writes the workbook to path (an existing file is replaced). False,
    // and the target untouched, when any part cannot be written.
    bool saveAs(const QString &path) const;

    static constexpr int MAX_ROWS = 1048576;
    static constexpr int MAX_COLUMNS = 16384;

    struct Cell
    {
        enum class Kind { Blank, Text, Number, Formula };
        Kind kind = Kind::Blank;
        // A formula's text.
        QString text;
        // A number, or a formula's number result.
        double number = 0;
        // A formula's text result, when it has one.
        QString textResult;
        bool isTextResult = false;
        CellFormat format;
    };
    struct Sheet
    {
        QString name;
        // Keyed by row, then column (both from 1).
        std::map<int, std::map<int, Cell>> rows;
        QHash<int, double> widths;
        bool autosize = false;
    };

    // The current sheet's cell; null when none was written there.
    const Cell *cell(int row, int column) const;

private:
    Cell &cellAt(int row, int column);
    Cell &formulaAt(int row, int column, const QString &formula, const CellFormat &format);
    Sheet &current() { return m_sheets[m_current]; }
    const Sheet &current() const { return m_sheets[m_current]; }
    int indexOf(const QString &name) const;

    QVector<Sheet> m_sheets;
    int m_current = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
