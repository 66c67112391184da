/*
 * Runs a caller's row-writing body inside one guarded course, with the workbook and the overlay
 * held on the stack so that a return or an exception releases both. The body reaches the list
 * through proxy(), which checks it anew on each call, because the events processed in rowDone()
 * may delete it.
 */
#include "reports/sheetexport.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/wenloexception.h"
#include "models/sortfilterproxymodel.h"
#include "reports/waitoverlay.h"

#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Events are processed after every tenth row, each time after this sleep.
constexpr int KEEP_ALIVE_ROWS = 10;
constexpr unsigned long KEEP_ALIVE_MS = 1;

} // namespace

SheetExport::SheetExport(SortFilterProxyModel *proxy) : m_proxy(proxy), m_proxyAlive(proxy) {}

SortFilterProxyModel &SheetExport::proxy()
{
    if (!m_proxyAlive)
        throw std::runtime_error("the list went away during the export");
    return *m_proxy;
}

void SheetExport::rowDone(int proxyIndex)
{
    // Index 0 passes too, so events are processed after indexes 0, 10 and 20.
    if (proxyIndex % KEEP_ALIVE_ROWS == 0)
        Utils::processEvents(KEEP_ALIVE_MS, 0);
}

bool SheetExport::run(const char *function, QObject *proxyModel, const QString &path, const Body &body)
{
    try {
        auto *proxy = qobject_cast<SortFilterProxyModel *>(proxyModel);
        if (!proxy)
            throw std::invalid_argument("the list is no sorting and filtering proxy");
        SheetExport course(proxy);
        // Declared after course, so it is destroyed first; on an exception it is hidden before the
        // handler below runs.
        WaitOverlay overlay;
        course.m_sheet.writeText(QStringLiteral("A1"), QString());
        body(course);
        if (!course.m_sheet.saveAs(path))
            throw std::runtime_error("the workbook could not be written");
        return true;
    } catch (const std::exception &error) {
        Exceptions::inlineExceptionHandler(error.what(), function, __FILE__, __LINE__);
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
