#pragma once
// The base of every sorting and filtering proxy that QML puts between one of
// our list models and a list view.
//
// Roles are given by name from QML and resolved against the source only once
// the element is complete (QML sets them in no particular order relative to
// `source`), and again whenever the source changes. Rows pass two filters:
// the subclass's own (filterAcceptsRowEx, run first) and a free-text filter
// over one role, or over every role when filterRole is empty.
//
// Role numbers found by name are remembered until the source changes or is
// reset (sorting and filtering look them up for every row); a name not found
// is looked up again each time, so roles a source adds later are found.
//
// Sorting starts only when sortOrder is first written; until then the proxy
// shows the source order. `count` follows inserted and removed rows; after a
// reset or a layout change of the source it is stale until resetCount.
//
// Thread rules: GUI thread only, like its source.

#include <QByteArray>
#include <QHash>
#include <QJSValue>
#include <QQmlParserStatus>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SortFilterProxyModel : public QSortFilterProxyModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QObject *source READ source WRITE setSource)
    Q_PROPERTY(QByteArray sortRole READ sortRoleName WRITE setSortRoleName NOTIFY sortRoleOChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QByteArray filterRole READ filterRoleName WRITE setFilterRoleName NOTIFY filterRoleOChanged)
    Q_PROPERTY(QString filterString READ filterString WRITE setFilterString NOTIFY filterStringChanged)
    Q_PROPERTY(FilterSyntax filterSyntax READ filterSyntax WRITE setFilterSyntax NOTIFY filterSyntaxChanged)

public:
    // The pattern syntaxes of QRegExp, passed through unchanged.
    enum FilterSyntax { RegExp = 0, Wildcard = 1, FixedString = 2 };
    Q_ENUM(FilterSyntax)

    explicit SortFilterProxyModel(QObject *parent = nullptr);
    ~SortFilterProxyModel() override;

    int count() const;

    QObject *source() const;
    // An object that is no item model leaves the proxy without a source.
    void setSource(QObject *source);

    QByteArray sortRoleName() const { return m_sortRoleName; }
    void setSortRoleName(const QByteArray &role);

    // Sorts by column 0 on every write, also of an unchanged order.
    void setSortOrder(Qt::SortOrder order);

    QByteArray filterRoleName() const { return m_filterRoleName; }
    void setFilterRoleName(const QByteArray &role);

    QString filterString() const;
    void setFilterString(const QString &filter);

    FilterSyntax filterSyntax() const;
    void setFilterSyntax(FilterSyntax syntax);

    // The row as a script object of the engine that owns the proxy: one
    // property per role, every value as text. Empty outside the rows;
    // undefined when no engine owns the proxy.
    Q_INVOKABLE QJSValue get(int index) const;
    // One value of a row as text; empty outside the rows or for a role the
    // source lacks.
    Q_INVOKABLE QString getData(int idx, const QByteArray &roleName) const;
    // The number of the role of that name; -1 when the source has none.
    Q_INVOKABLE int roleKey(const QByteArray &role) const;
    // Runs the row filter again over every row.
    Q_INVOKABLE void refresh();
    // Only announces count again, so bindings read it after a reset.
    Q_INVOKABLE void resetCount();

    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override;
    void componentComplete() override;

signals:
    void countChanged();
    void sortRoleOChanged();
    void sortOrderChanged();
    void filterRoleOChanged();
    void filterStringChanged();
    void filterSyntaxChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // A subclass's own row test; the base accepts every row.
    virtual bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const;
    // The free-text filter of filterString over filterRole (or every role).
    bool filterStringAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const;

    bool isComplete() const { return m_complete; }
    // The source's value of the named role at the source row, column 0; an
    // invalid QVariant when there is no such role or row.
    QVariant sourceValue(int sourceRow, const QModelIndex &sourceParent, const QByteArray &role) const;
    // A filter property of the subclasses tests something when it is
    // neither null nor invalid.
    static bool isSet(const QVariant &filter) { return filter.isValid() && !filter.isNull(); }
    // True when the filter is unset (isSet) or equals the source's value of
    // the role at the row.
    bool passesFilter(const QVariant &filter, int sourceRow, const QModelIndex &sourceParent,
                      const QByteArray &role) const;
    // The write rule of the subclasses' filter properties: false for a value
    // equal to the stored one; otherwise stores it, filters again once
    // complete and answers true (the caller then emits its signal).
    bool writeFilterValue(QVariant &stored, const QVariant &value);
    // The source indexes (column 0) of two rows of this proxy, for the
    // operations that exchange two entries; throws WenloException naming
    // what (the entries) when either row is outside the proxy.
    std::pair<QModelIndex, QModelIndex> sourceRowsOf(int row1, int row2, const QString &what) const;

private:
    void applyRoleNames();

    mutable QHash<QByteArray, int> m_roleKeys;
    QByteArray m_sortRoleName;
    QByteArray m_filterRoleName;
    bool m_complete = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
