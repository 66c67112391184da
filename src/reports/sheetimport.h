#pragma once
// The common course of a spreadsheet import: the header question, the wait
// overlay, the whole workbook read and checked (on a pool thread, while the
// calling thread serves its events), the form's list header as
// the column map (the k-th header cell that names a field is sheet column
// k), and the rows from the first data row down to the first row whose
// column-1 cell is missing or holds no value. The rows are only read here;
// the import stores what it made in one go afterwards, so a workbook that
// cannot be read, or passes a cap, changes nothing. Every std::exception is
// logged with the operation's name and answers false.
//
// Thread rules: the GUI thread only (it asks the operator and processes
// events).

#include "reports/workbookreader.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SheetImport
{
public:
    using Body = std::function<void(const SheetImport &)>;

    // The question, then body between the reading of the workbook at path
    // and the hiding of the overlay; function is the operation's qualified
    // name for the log. False when the workbook cannot be read, the form has
    // no such list, or body throws.
    static bool run(const char *function, QObject *form, const QString &listHeaderObjectName, const QString &path,
                    const Body &body);

    // Calls readRow(row) for each data row; events are processed whenever
    // the next row number is a multiple of five.
    void forEachRow(const std::function<void(int row)> &readRow) const;
    // The field name of sheet column column (from 1); empty for none.
    QString fieldOf(int column) const;
    int columnCount() const { return m_fields.size(); }
    const WorkbookReader &sheet() const { return m_sheet; }
    const char *function() const { return m_function; }

private:
    SheetImport(const char *function, int firstRow) : m_function(function), m_firstRow(firstRow) {}

    const char *const m_function;
    const int m_firstRow;
    WorkbookReader m_sheet;
    QStringList m_fields;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
