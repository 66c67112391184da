#pragma once
// The proxy through which QML lists of timing events look at their model.
// Today it filters by the kind of event only (logicalType, read from the
// "Flag" role: start bit 1, lap bit 2, stop bit 4) and keeps the source order.
//
// Thread rules: GUI thread only.

#include <QSortFilterProxyModel>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListsProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(LogicalType logicalType READ logicalType WRITE setLogicalType NOTIFY logicalTypeChanged)
public:
    enum LogicalType {
        ALL_LOGICAL_TYPE = 0,
        START_LOGICAL_TYPE = 1,
        LAP_LOGICAL_TYPE = 2,
        STOP_LOGICAL_TYPE = 3
    };
    Q_ENUM(LogicalType)

    explicit EventsListsProxyModel(QObject *parent = nullptr);

    LogicalType logicalType() const { return m_logicalType; }
    void setLogicalType(LogicalType value);

signals:
    void logicalTypeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void findFlagRole();

    LogicalType m_logicalType = ALL_LOGICAL_TYPE;
    // The source's "Flag" role; -1 while it has none.
    int m_flagRole = -1;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
