#pragma once
// The common course of a spreadsheet export: a new workbook with the blank
// A1, the application's wait overlay with its gauge while the rows are
// written, events processed after every tenth row so the window stays
// alive, the save, and the answer QML shows. Every std::exception on the
// way is logged with the operation's name and answers false; a save that
// fails answers false too, so the form never says done without a file.
//
// Thread rules: the GUI thread only (it reads the models there and
// processes its events).

#include "reports/workbookwriter.h"

#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SortFilterProxyModel;

class SheetExport
{
public:
    using Body = std::function<void(SheetExport &)>;

    // Runs body between the blank A1 and the save of path; function is the
    // operation's qualified name for the log. False on any failure, and
    // then no file is written.
    static bool run(const char *function, QObject *proxyModel, const QString &path, const Body &body);

    WorkbookWriter &sheet() { return m_sheet; }
    // Throws std::runtime_error once the list is gone (a page closed while
    // events were processed between rows).
    SortFilterProxyModel &proxy();
    // Writes text at (row, column) with the default format.
    void write(int row, int column, const QString &text) { m_sheet.writeText(row, column, text); }
    // To call after the row of that proxy index is written.
    void rowDone(int proxyIndex);

private:
    explicit SheetExport(SortFilterProxyModel *proxy);

    WorkbookWriter m_sheet;
    SortFilterProxyModel *const m_proxy;
    // Tells whether m_proxy still lives.
    const QPointer<QObject> m_proxyAlive;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
