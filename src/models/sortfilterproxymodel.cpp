/*
 * Keeps sort and filter roles as names and turns them into the numbers QSortFilterProxyModel works
 * with. Until componentComplete the setters only store names; from then on a setter or a change of
 * source resolves them at once through roleKey and its cache. The filter text and its syntax have
 * no fields here: they live in the base class's QRegExp, which the setters rebuild. Each source
 * row goes through filterAcceptsRow, which joins the subclass's test with the text test.
 */
#include "models/sortfilterproxymodel.h"

#include "entities/wenloexception.h"

#include <QQmlEngine>
#include <QRegExp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

SortFilterProxyModel::SortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxyModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxyModel::countChanged);
    // Also announced when the source is set or reset.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_roleKeys.clear(); });
    // The base class begins its reset before it announces the new source, so the cache is already
    // empty when applyRoleNames looks the names up. Numbers of the old source would otherwise be
    // reused.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, &SortFilterProxyModel::applyRoleNames);
}

SortFilterProxyModel::~SortFilterProxyModel() = default;

int SortFilterProxyModel::count() const
{
    return rowCount();
}

QObject *SortFilterProxyModel::source() const
{
    return sourceModel();
}

void SortFilterProxyModel::setSource(QObject *source)
{
    // sourceModelChanged resolves the role names against the new source.
    setSourceModel(qobject_cast<QAbstractItemModel *>(source));
}

void SortFilterProxyModel::setSortRoleName(const QByteArray &role)
{
    if (m_sortRoleName == role)
        return;
    m_sortRoleName = role;
    // Before completion the source may still be missing, and the lookup would give -1;
    // componentComplete makes up for it.
    if (m_complete)
        setSortRole(roleKey(role));
    emit sortRoleOChanged();
}

void SortFilterProxyModel::setSortOrder(Qt::SortOrder order)
{
    sort(0, order);
    emit sortOrderChanged();
}

void SortFilterProxyModel::setFilterRoleName(const QByteArray &role)
{
    if (m_filterRoleName == role)
        return;
    m_filterRoleName = role;
    if (m_complete)
        setFilterRole(roleKey(role));
    emit filterRoleOChanged();
}

QString SortFilterProxyModel::filterString() const
{
    return filterRegExp().pattern();
}

void SortFilterProxyModel::setFilterString(const QString &filter)
{
    // The expression is replaced as a whole, so case sensitivity and syntax are copied from the
    // current one; leaving them out would reset them to QRegExp's defaults.
    const QRegExp current = filterRegExp();
    setFilterRegExp(QRegExp(filter, current.caseSensitivity(), current.patternSyntax()));
    emit filterStringChanged();
}

SortFilterProxyModel::FilterSyntax SortFilterProxyModel::filterSyntax() const
{
    return static_cast<FilterSyntax>(filterRegExp().patternSyntax());
}

void SortFilterProxyModel::setFilterSyntax(FilterSyntax syntax)
{
    // Changes how the existing pattern is read and keeps its text and case sensitivity.
    const QRegExp current = filterRegExp();
    setFilterRegExp(
        QRegExp(current.pattern(), current.caseSensitivity(), static_cast<QRegExp::PatternSyntax>(syntax)));
    emit filterSyntaxChanged();
}

QJSValue SortFilterProxyModel::get(int index) const
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return QJSValue();
    QJSValue row = engine->newObject();
    if (index < 0 || index >= rowCount())
        return row;
    const QModelIndex at = this->index(index, 0);
    const QHash<int, QByteArray> roles = roleNames();
    for (auto role = roles.cbegin(); role != roles.cend(); ++role)
        row.setProperty(QString::fromUtf8(role.value()), data(at, role.key()).toString());
    return row;
}

QString SortFilterProxyModel::getData(int idx, const QByteArray &roleName) const
{
    if (idx < 0 || idx >= rowCount())
        return QString();
    const int role = roleKey(roleName);
    if (role < 0)
        return QString();
    return data(index(idx, 0), role).toString();
}

// Roles are mapped from number to name, so a name missing from the cache is searched for entry by
// entry. Only hits are stored. If two roles share a name, the one met first wins, and the hash
// gives no fixed order.
int SortFilterProxyModel::roleKey(const QByteArray &role) const
{
    const auto known = m_roleKeys.constFind(role);
    if (known != m_roleKeys.constEnd())
        return known.value();
    const QHash<int, QByteArray> roles = roleNames();
    for (auto entry = roles.cbegin(); entry != roles.cend(); ++entry) {
        if (entry.value() == role) {
            m_roleKeys.insert(role, entry.key());
            return entry.key();
        }
    }
    return -1;
}

void SortFilterProxyModel::refresh()
{
    invalidateFilter();
}

void SortFilterProxyModel::resetCount()
{
    emit countChanged();
}

// Passes on the source's names, so role numbers found here are valid on both the proxy and the
// source. Without a source the map is empty and roleKey answers -1.
QHash<int, QByteArray> SortFilterProxyModel::roleNames() const
{
    const QAbstractItemModel *model = sourceModel();
    return model ? model->roleNames() : QHash<int, QByteArray>();
}

void SortFilterProxyModel::classBegin() {}

// Resolves the names that were only stored while QML was still setting properties. m_complete has
// to be true from here on, or later writes by the setters would never take effect.
void SortFilterProxyModel::componentComplete()
{
    m_complete = true;
    if (!m_sortRoleName.isEmpty())
        setSortRole(roleKey(m_sortRoleName));
    if (!m_filterRoleName.isEmpty())
        setFilterRole(roleKey(m_filterRoleName));
    // A binding may have read the rows before a filter property was written.
    invalidateFilter();
}

// A row has to pass both tests; the text test is skipped when the subclass has already refused the
// row.
bool SortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return filterAcceptsRowEx(sourceRow, sourceParent) && filterStringAcceptsRow(sourceRow, sourceParent);
}

bool SortFilterProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceRow)
    Q_UNUSED(sourceParent)
    return true;
}

// Accepts a row when the pattern occurs anywhere in the text: with RegExp syntax, "ann" finds
// "Hannah". An empty pattern accepts every row. Without a filter role, one matching role is
// enough.
bool SortFilterProxyModel::filterStringAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QRegExp pattern = filterRegExp();
    if (pattern.isEmpty())
        return true;
    const QAbstractItemModel *model = sourceModel();
    if (!model)
        return false;
    const QModelIndex at = model->index(sourceRow, 0, sourceParent);
    if (m_filterRoleName.isEmpty()) {
        const QHash<int, QByteArray> roles = roleNames();
        for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
            if (model->data(at, role.key()).toString().contains(pattern))
                return true;
        }
        return false;
    }
    // With a filter role set, a row that has no cell in column 0 is let through instead of being
    // tested.
    if (!at.isValid())
        return true;
    return model->data(at, roleKey(m_filterRoleName)).toString().contains(pattern);
}

QVariant SortFilterProxyModel::sourceValue(int sourceRow, const QModelIndex &sourceParent,
                                           const QByteArray &role) const
{
    const QAbstractItemModel *model = sourceModel();
    if (!model)
        return QVariant();
    // An unknown role is stopped here, so the source is never asked for role -1.
    const int key = roleKey(role);
    if (key < 0)
        return QVariant();
    return model->data(model->index(sourceRow, 0, sourceParent), key);
}

bool SortFilterProxyModel::passesFilter(const QVariant &filter, int sourceRow, const QModelIndex &sourceParent,
                                        const QByteArray &role) const
{
    return !isSet(filter) || filter == sourceValue(sourceRow, sourceParent, role);
}

bool SortFilterProxyModel::writeFilterValue(QVariant &stored, const QVariant &value)
{
    if (stored == value)
        return false;
    stored = value;
    // Before completion the value is only stored, since componentComplete runs the filter over all
    // rows anyway.
    if (m_complete)
        invalidateFilter();
    return true;
}

std::pair<QModelIndex, QModelIndex> SortFilterProxyModel::sourceRowsOf(int row1, int row2, const QString &what) const
{
    // A row outside the proxy gives an invalid index, and mapping it stays invalid, so one check
    // after the mapping covers both cases.
    const QModelIndex first = mapToSource(index(row1, 0));
    const QModelIndex second = mapToSource(index(row2, 0));
    if (!first.isValid() || !second.isValid())
        throw Exceptions::WenloException(
            QStringLiteral("no %1 at rows %2 and %3 of %4").arg(what).arg(row1).arg(row2).arg(rowCount()));
    return {first, second};
}

// The same name can have another number in a new source, say 260 instead of 257, so both roles are
// looked up again. Before completion there is nothing to do, because componentComplete resolves
// them. A name the new source lacks sets the role to -1.
void SortFilterProxyModel::applyRoleNames()
{
    if (!m_complete)
        return;
    if (!m_sortRoleName.isEmpty()) {
        const int role = roleKey(m_sortRoleName);
        if (role != sortRole())
            setSortRole(role);
    }
    if (!m_filterRoleName.isEmpty()) {
        const int role = roleKey(m_filterRoleName);
        if (role != filterRole())
            setFilterRole(role);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
