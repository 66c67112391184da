/*
 * Asks for the first data row, loads the workbook on a pool thread, builds the column map from the
 * form's list header, and then hands both to the caller's body. The body walks the rows with
 * forEachRow() and names their columns with fieldOf(), so the map must be complete before it
 * starts. A failure at any step is thrown and ends in the one handler in run().
 */
#include "reports/sheetimport.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "database/poolwait.h"
#include "entities/wenloexception.h"
#include "reports/excel.h"
#include "reports/listheader.h"
#include "reports/waitoverlay.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int KEEP_ALIVE_ROWS = 5;
constexpr unsigned long KEEP_ALIVE_MS = 1;

// Row 1 holds the captions when the operator says so (F2).
int askFirstRow()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return 1;
    const Qt::Key answer
        = application->messageBox().show(Excel::tr("Is header present?"), QString(), Excel::tr("Yes"), Excel::tr("No"));
    // Any answer other than F2 counts as no header, so row 1 is read as data.
    return answer == Qt::Key_F2 ? 2 : 1;
}

} // namespace

bool SheetImport::run(const char *function, QObject *form, const QString &listHeaderObjectName, const QString &path,
                      const Body &body)
{
    // The form may go while the question waits.
    const QPointer<QObject> held(form);
    try {
        // The question is answered before the overlay goes up.
        SheetImport import(function, askFirstRow());
        WaitOverlay overlay;
        // Read on a pool thread: this one serves the links' clients meanwhile.
        WorkbookReader &sheet = import.m_sheet;
        if (!Dal_QxORM::runOnPoolProcessingEvents([&sheet, path] { return sheet.open(path); }))
            throw std::runtime_error(sheet.error().toStdString());
        for (const ListHeaderCell &cell : listHeaderCells(held, listHeaderObjectName)) {
            // A cell without a field takes no column number: for bib, none, name the map is bib,
            // name, and name is sheet column 2.
            if (cell.fieldName.isValid() && !cell.fieldName.isNull())
                import.m_fields << cell.fieldName.toString();
        }
        body(import);
        return true;
    } catch (const std::exception &error) {
        Exceptions::inlineExceptionHandler(error.what(), function, __FILE__, __LINE__);
    }
    return false;
}

void SheetImport::forEachRow(const std::function<void(int)> &readRow) const
{
    for (int row = m_firstRow;; ) {
        const SheetCell *first = m_sheet.cell(row, 1);
        if (!first || !first->value.isValid())
            return;
        readRow(row);
        // The row number is raised before the test, so starting from row 1 the first pause follows
        // row 4.
        if (++row % KEEP_ALIVE_ROWS == 0)
            Utils::processEvents(KEEP_ALIVE_MS, 0);
    }
}

QString SheetImport::fieldOf(int column) const
{
    // Columns count from 1 and the list from 0: with three fields, column 3 reads index 2, while 0
    // and 4 give an empty string.
    return column >= 1 && column <= m_fields.size() ? m_fields.at(column - 1) : QString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
