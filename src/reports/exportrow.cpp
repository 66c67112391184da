/*
 * Wraps the script object of one proxy row and turns its properties into QVariants by role name.
 */
#include "reports/exportrow.h"

#include "models/sortfilterproxymodel.h"

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

ExportRow::ExportRow(const SortFilterProxyModel &proxy, int index) : m_row(proxy.get(index))
{
    if (!m_row.isObject())
        throw std::runtime_error("the list has no QML engine to read its rows");
}

QVariant ExportRow::value(const char *role) const
{
    const QString name = QString::fromLatin1(role);
    // The own-property test keeps names inherited from the prototype, such as toString, from
    // passing as roles.
    if (!m_row.hasOwnProperty(name))
        return QVariant();
    return m_row.property(name).toVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
