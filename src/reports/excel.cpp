/*
 * Turns calls from the forms into runs of the shared export and import routines. Each list method
 * hands SheetExport::run or SheetImport::run its own qualified name, the model or form, the path
 * and a callback, and returns the resulting bool unchanged. The callback is where one list differs
 * from another; a lambda stands in where the layout needs more than the object the routine passes
 * it. The results workbook bypasses both routines.
 */
#include "reports/excel.h"

#include "reports/listexports.h"
#include "reports/listheader.h"
#include "reports/listimports.h"
#include "reports/rankingsexport.h"
#include "reports/resultsworkbook.h"
#include "reports/sheetexport.h"
#include "reports/sheetimport.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Excel::Excel(QObject *parent) : QObject(parent) {}

bool Excel::exportToExcelPcOnline(QObject *proxyModel, const QString &path)
{
    // The name is a plain literal, so renaming a method means changing its string by hand.
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelPcOnline", proxyModel, path,
                            ListExports::writePcOnline);
}

bool Excel::exportToExcelAthlete(const QVariantList &header, QObject *proxyModel, const QString &path)
{
    // The lambda borrows header by reference, so it must not be kept beyond this call.
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelAthlete", proxyModel, path,
                            [&header](SheetExport &course) { ListExports::writeAthletes(course, header); });
}

bool Excel::exportToExcelEditEvents(QObject *proxyModel, const QString &path)
{
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelEditEvents", proxyModel, path,
                            ListExports::writeEditEvents);
}

bool Excel::exportToExcelPrintoutLimits(QObject *proxyModel, const QString &path)
{
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelPrintoutLimits", proxyModel, path,
                            ListExports::writePrintoutLimits);
}

bool Excel::exportToExcelRankings(const QVariantList &header, QObject *proxyModel, bool runVisible, bool existSpeed,
                                  bool existSpeedBase, bool existGap, bool groupVisible, const QString &path)
{
    // The five flags arrive by position and share one type, so swapped arguments would go
    // unnoticed; naming the fields here keeps each one traceable.
    RankingColumns columns;
    columns.runVisible = runVisible;
    columns.speed = existSpeed;
    columns.speedBase = existSpeedBase;
    columns.gap = existGap;
    columns.groupVisible = groupVisible;
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelRankings", proxyModel, path,
                            [&](SheetExport &course) { writeRankings(course, header, columns); });
}

bool Excel::exportToExcelStartingList(QObject *form, const QString &listViewHeaderObjectName, QObject *proxyModel,
                                      const QString &path)
{
    // The form may go while events are processed between rows.
    const QPointer<QObject> held(form);
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelStartingList", proxyModel, path,
                            [&](SheetExport &course) {
                                // The captions are looked up only when the layout runs, not before
                                // the export starts. By then held is null if the form has been
                                // destroyed, where the raw form pointer would dangle.
                                ListExports::writeStartingList(course, listHeaderCells(held, listViewHeaderObjectName));
                            });
}

bool Excel::exportToExcelSimpleStopwatch(QObject *proxyModel, const QString &path)
{
    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelSimpleStopwatch", proxyModel, path,
                            ListExports::writeSimpleStopwatch);
}

bool Excel::importAthletesFromExcel(QObject *form, const QString &listViewHeaderObjectName, const QString &path)
{
    return SheetImport::run("Wenlo::Vek3::UI::Excel::importAthletesFromExcel", form, listViewHeaderObjectName, path,
                            ListImports::importAthletes);
}

bool Excel::importStartingListFromExcel(QObject *form, const QString &listViewHeaderObjectName, int run,
                                        const QString &path)
{
    // The import callback receives only the SheetImport, so run travels in the capture, by value.
    return SheetImport::run("Wenlo::Vek3::UI::Excel::importStartingListFromExcel", form, listViewHeaderObjectName,
                            path, [run](const SheetImport &import) { ListImports::importStartingList(import, run); });
}

bool Excel::exportToExcelResults(const QString &path)
{
    // No model is passed: the writer gets nothing but the path.
    return writeResultsWorkbook(path);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
