/*
 * Collects sheets, cells, formats and widths in memory, then turns them into an .xlsx file in one
 * pass. The write methods go through cellAt, which checks the range and creates the cell in the
 * current sheet; the library is first called in saveAs. There one library workbook is opened on a
 * temporary file, and writeSheet runs for each sheet and writeCell for each of its cells, sharing
 * one Formats. m_current picks the sheet that the cell and column calls act on, and it is the
 * active sheet in the saved file.
 */
#include "reports/workbookwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Excel's default column width in characters; a sized column is never
// narrower, and never wider than Excel allows.
constexpr double DEFAULT_WIDTH = 8.43;
constexpr double MAX_WIDTH = 255;

QString sheetName(int number)
{
    return QStringLiteral("Sheet%1").arg(number);
}

// The text whose length sizes a column. For a formula that is its result, not the formula itself,
// since the result is what the reader sees.
QString shownText(const WorkbookWriter::Cell &cell)
{
    switch (cell.kind) {
    case WorkbookWriter::Cell::Kind::Text:
        return cell.text;
    case WorkbookWriter::Cell::Kind::Number:
        return QString::number(cell.number);
    case WorkbookWriter::Cell::Kind::Formula:
        return cell.isTextResult ? cell.textResult : QString::number(cell.number);
    case WorkbookWriter::Cell::Kind::Blank:
        break;
    }
    return QString();
}

// The longest line of the text, plus a character of margin.
double widthOf(const QString &text)
{
    // "ab\nabcd" has lines of 2 and 4 characters, which gives 5. An empty text gives 0, so it
    // never widens a column.
    int longest = 0;
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest == 0 ? 0 : longest + 1.0;
}

// The formats of one workbook being written, one lxw_format per distinct
// CellFormat (the library owns them).
class Formats
{
public:
    explicit Formats(lxw_workbook *book) : m_book(book) {}

    // Searches the formats made so far and adds one to the workbook on a miss. The returned
    // pointer belongs to the workbook, so neither it nor this object may be used after
    // workbook_close. Null means the library could not make the format, and nothing is remembered
    // then.
    lxw_format *of(const CellFormat &format)
    {
        for (const auto &known : m_known) {
            if (known.first == format)
                return known.second;
        }
        lxw_format *made = workbook_add_format(m_book);
        if (!made)
            return nullptr;
        // Only what differs from the default is set, so a default CellFormat yields a format
        // without properties. That is what a plain blank cell needs.
        if (format.bold)
            format_set_bold(made);
        if (format.fontSize > 0)
            format_set_font_size(made, format.fontSize);
        switch (format.align) {
        case CellFormat::Align::Left:
            format_set_align(made, LXW_ALIGN_LEFT);
            break;
        case CellFormat::Align::Center:
            format_set_align(made, LXW_ALIGN_CENTER);
            break;
        case CellFormat::Align::Right:
            format_set_align(made, LXW_ALIGN_RIGHT);
            break;
        case CellFormat::Align::General:
            break;
        }
        m_known.emplace_back(format, made);
        return made;
    }

private:
    lxw_workbook *m_book;
    std::vector<std::pair<CellFormat, lxw_format *>> m_known;
};

// Writes one cell with the library call that fits its kind; false when the format cannot be made
// or the library refuses the value, for instance a text over Excel's length limit.
bool writeCell(lxw_worksheet *sheet, Formats &formats, int row, int column, const WorkbookWriter::Cell &cell)
{
    // The library counts from 0, so A1, here (1, 1), becomes (0, 0). The types are unsigned: a row
    // or column below 1 would wrap round, which cellAt has ruled out.
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    // A blank cell without a format is dropped by the library: it always
    // gets one, the default one when the cell has none.
    const bool blank = cell.kind == WorkbookWriter::Cell::Kind::Blank
        || (cell.kind == WorkbookWriter::Cell::Kind::Text && cell.text.isEmpty());
    // Null stands for the library's own default format, which is enough for a cell with content.
    // The next check must therefore tell this null from a failed of().
    lxw_format *format = blank || !cell.format.isDefault() ? formats.of(cell.format) : nullptr;
    if ((blank || !cell.format.isDefault()) && !format)
        return false;
    lxw_error error = LXW_NO_ERROR;
    if (blank) {
        error = worksheet_write_blank(sheet, r, c, format);
    } else if (cell.kind == WorkbookWriter::Cell::Kind::Text) {
        // The UTF-8 bytes are a temporary that lives until the end of the call, so the pointer
        // must not be kept in a variable.
        error = worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), format);
    } else if (cell.kind == WorkbookWriter::Cell::Kind::Number) {
        error = worksheet_write_number(sheet, r, c, cell.number, format);
    } else if (cell.isTextResult) {
        error = worksheet_write_formula_str(sheet, r, c, cell.text.toUtf8().constData(), format,
                                            cell.textResult.toUtf8().constData());
    } else {
        error = worksheet_write_formula_num(sheet, r, c, cell.text.toUtf8().constData(), format, cell.number);
    }
    return error == LXW_NO_ERROR;
}

// Writes the cells first and measures them on the way, then sets the column widths. Stops at the
// first failure, leaving the library's sheet half filled, so the caller must give up the whole
// workbook.
bool writeSheet(lxw_workbook *book, Formats &formats, const WorkbookWriter::Sheet &sheet, bool active)
{
    // The library checks sheet names here, so a name it does not accept, such as one over 31
    // characters, comes back as null and fails the save.
    lxw_worksheet *worksheet = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!worksheet)
        return false;
    QHash<int, double> widths;
    for (const auto &row : sheet.rows) {
        for (const auto &column : row.second) {
            if (!writeCell(worksheet, formats, row.first, column.first, column.second))
                return false;
            if (sheet.autosize) {
                // A column seen for the first time starts at 0 and then grows to its widest text.
                double &width = widths[column.first];
                width = std::max(width, widthOf(shownText(column.second)));
            }
        }
    }
    // Widths set by the caller replace the measured ones, whichever of setColumnWidth and
    // autosizeColumns was called first.
    for (auto it = sheet.widths.cbegin(); it != sheet.widths.cend(); ++it)
        widths.insert(it.key(), it.value());
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        // Only measured widths are clamped: a 3-character text measures 4 and gets 8.43, one of 20
        // gets 21, one of 300 gets 255. A width set by the caller is passed on as it is.
        const double width = sheet.widths.contains(it.key()) ? it.value()
                                                              : std::min(std::max(it.value(), DEFAULT_WIDTH), MAX_WIDTH);
        const lxw_col_t column = lxw_col_t(it.key() - 1);
        if (worksheet_set_column(worksheet, column, column, width, nullptr) != LXW_NO_ERROR)
            return false;
    }
    if (active)
        worksheet_activate(worksheet);
    return true;
}

} // namespace

WorkbookWriter::WorkbookWriter()
{
    // No method removes a sheet, so with this first one m_current has a valid index from the
    // start.
    Sheet first;
    first.name = sheetName(1);
    m_sheets.append(first);
}

QString WorkbookWriter::currentSheetName() const
{
    return current().name;
}

QStringList WorkbookWriter::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

// Compares without case, because Excel treats "Data" and "data" as the same sheet name. Returns -1
// when there is none.
int WorkbookWriter::indexOf(const QString &name) const
{
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool WorkbookWriter::addSheet(const QString &name)
{
    QString given = name;
    // Numbering starts after the sheet count and skips taken names: with "Data" and "Sheet3"
    // present it tries Sheet3, then settles on Sheet4.
    for (int number = m_sheets.size() + 1; given.isEmpty(); ++number) {
        if (indexOf(sheetName(number)) < 0)
            given = sheetName(number);
    }
    if (indexOf(given) >= 0)
        return false;
    Sheet sheet;
    sheet.name = given;
    m_sheets.append(sheet);
    m_current = m_sheets.size() - 1;
    return true;
}

bool WorkbookWriter::renameSheet(const QString &from, const QString &to)
{
    const int index = indexOf(from);
    const int taken = indexOf(to);
    // A sheet may take its own name again, so changing only the case, "data" to "Data", is
    // allowed.
    if (index < 0 || to.isEmpty() || (taken >= 0 && taken != index))
        return false;
    m_sheets[index].name = to;
    return true;
}

bool WorkbookWriter::selectSheet(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    m_current = index;
    return true;
}

// Creates a blank cell when none is there yet. The range check comes first, so a call that throws
// leaves the sheet as it was.
WorkbookWriter::Cell &WorkbookWriter::cellAt(int row, int column)
{
    if (row < 1 || row > MAX_ROWS || column < 1 || column > MAX_COLUMNS)
        throw std::out_of_range("cell outside the sheet");
    return current().rows[row][column];
}

// Looks up with find rather than the index operator, so asking for a cell never creates one. The
// pointer leads into the sheet's own map: do not keep it while sheets are added or cells
// rewritten.
const WorkbookWriter::Cell *WorkbookWriter::cell(int row, int column) const
{
    const auto found = current().rows.find(row);
    if (found == current().rows.end())
        return nullptr;
    const auto cell = found->second.find(column);
    return cell == found->second.end() ? nullptr : &cell->second;
}

void WorkbookWriter::writeText(int row, int column, const QString &text, const CellFormat &format)
{
    Cell &cell = cellAt(row, column);
    cell.kind = text.isEmpty() ? Cell::Kind::Blank : Cell::Kind::Text;
    cell.text = text;
    cell.format = format;
}

void WorkbookWriter::writeText(const QString &reference, const QString &text, const CellFormat &format)
{
    const auto at = cellOf(reference);
    writeText(at.first, at.second, text, format);
}

void WorkbookWriter::writeNumber(int row, int column, double value, const CellFormat &format)
{
    Cell &cell = cellAt(row, column);
    cell.kind = Cell::Kind::Number;
    cell.text.clear();
    cell.number = value;
    cell.format = format;
}

void WorkbookWriter::writeNumber(const QString &reference, double value, const CellFormat &format)
{
    const auto at = cellOf(reference);
    writeNumber(at.first, at.second, value, format);
}

// Shared start of the formula writers. It resets both results, so nothing of an earlier formula in
// the cell survives, and the caller then stores its own. "SUM(A1:A3)" is kept as "=SUM(A1:A3)";
// one that already starts with "=" is left alone.
WorkbookWriter::Cell &WorkbookWriter::formulaAt(int row, int column, const QString &formula, const CellFormat &format)
{
    Cell &cell = cellAt(row, column);
    cell.kind = Cell::Kind::Formula;
    cell.text = formula.startsWith(QLatin1Char('=')) ? formula : QLatin1Char('=') + formula;
    cell.number = 0;
    cell.textResult.clear();
    cell.isTextResult = false;
    cell.format = format;
    return cell;
}

void WorkbookWriter::writeFormula(int row, int column, const QString &formula, double result,
                                  const CellFormat &format)
{
    formulaAt(row, column, formula, format).number = result;
}

void WorkbookWriter::writeFormula(int row, int column, const QString &formula, const QString &result,
                                  const CellFormat &format)
{
    Cell &cell = formulaAt(row, column, formula, format);
    cell.textResult = result;
    cell.isTextResult = true;
}

void WorkbookWriter::writeFormula(const QString &reference, const QString &formula, double result,
                                  const CellFormat &format)
{
    const auto at = cellOf(reference);
    writeFormula(at.first, at.second, formula, result, format);
}

void WorkbookWriter::writeFormula(const QString &reference, const QString &formula, const QString &result,
                                  const CellFormat &format)
{
    const auto at = cellOf(reference);
    writeFormula(at.first, at.second, formula, result, format);
}

void WorkbookWriter::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    // Checked as a whole before the loop, so a bad range sets no width at all.
    if (firstColumn < 1 || lastColumn > MAX_COLUMNS || firstColumn > lastColumn)
        throw std::out_of_range("columns outside the sheet");
    for (int column = firstColumn; column <= lastColumn; ++column)
        current().widths.insert(column, width);
}

void WorkbookWriter::autosizeColumns()
{
    // Only a flag: the measuring happens in writeSheet, so cells written after this call count
    // too.
    current().autosize = true;
}

std::pair<int, int> WorkbookWriter::cellOf(const QString &reference)
{
    // Up to three letters and seven digits, each part with an optional "$". A leading zero is
    // refused, and seven digits cannot overflow the int below.
    static const QRegularExpression pattern(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch match = pattern.match(reference.trimmed());
    if (!match.hasMatch())
        throw std::invalid_argument("not a cell reference");
    // Letters are digits of base 26 that run from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28.
    // "XFD" gives 16384, the last column; "XFE" passes the pattern but is refused by the range
    // check.
    int column = 0;
    for (const QChar letter : match.capturedRef(1))
        column = column * 26 + (letter.toUpper().unicode() - 'A' + 1);
    const int row = match.capturedRef(2).toInt();
    if (row > MAX_ROWS || column > MAX_COLUMNS)
        throw std::invalid_argument("cell reference outside the sheet");
    return {row, column};
}

bool WorkbookWriter::saveAs(const QString &path) const
{
    const QFileInfo target(path);
    // The folder must exist, as none is created. A path ending in a slash has no file name and is
    // refused.
    if (target.fileName().isEmpty() || !target.absoluteDir().exists() || target.isDir())
        return false;
    // Made in the target's own folder, so the rename below stays within one file system. The
    // object deletes the file when it goes out of scope, which cleans up after each early return.
    QTemporaryFile beside(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!beside.open())
        return false;
    const QString written = beside.fileName();
    // Closed because the library opens the file itself by name; the empty file stays and reserves
    // that name.
    beside.close();
    lxw_workbook *book = workbook_new(QFile::encodeName(written).constData());
    if (!book)
        return false;
    Formats formats(book);
    bool ok = true;
    for (int i = 0; ok && i < m_sheets.size(); ++i)
        ok = writeSheet(book, formats, m_sheets.at(i), i == m_current);
    // Closing also frees the workbook, so it runs after a failure too.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok)
        return false;
    // A temporary file is readable by its owner alone, and the rename carries its permissions over
    // to the target, so they are widened first.
    beside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                          | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    // The file now bears the target's name, so there is no temporary file left to delete.
    beside.setAutoRemove(false);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
