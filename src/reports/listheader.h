#pragma once
// The header of a form's list: its cells in column order, each with the
// caption shown in the column head and the model role shown in the column.
// The list is found among the form's descendants by its object name; a list
// table (ModelTable) gives its header in its `columns` property, one entry
// {role, title} per column.

#include <QString>
#include <QVariant>
#include <QVector>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct ListHeaderCell
{
    QString text;
    // The role's name; invalid when the cell names none.
    QVariant fieldName;
};

// The cells of the named list's header; throws std::runtime_error when the
// form has no such list or its header has no cell.
QVector<ListHeaderCell> listHeaderCells(QObject *form, const QString &listObjectName);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
