#pragma once
// The peers of the open race's PC-to-PC link for the network form
// ("VekNetListModel"): refresh pulls them from the link; the link never
// pushes. A row is known by its Name.
//
// Thread rules: GUI thread; every operation but refresh takes the recursive
// mutex, which the row signals are emitted under.

#include "models/veknetdevice.h"

#include <QAbstractListModel>
#include <QRecursiveMutex>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class VekNetListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole, IsConnectedRole, EndPointRole, BytesReceivedRole };

    explicit VekNetListModel(RunningRace *race, QObject *parent = nullptr);
    ~VekNetListModel() override;

    RunningRace *race() const { return m_race; }

    // At row, 0 to rowCount; another row appends.
    Q_INVOKABLE void insert(int row, const Wenlo::Vek3::UI::VekNetDevice &entity);
    Q_INVOKABLE void add(const Wenlo::Vek3::UI::VekNetDevice &entity);
    // The row of the entity's Name takes its fields; appended when none.
    Q_INVOKABLE void update(const Wenlo::Vek3::UI::VekNetDevice &entity);
    Q_INVOKABLE bool empty();
    // True also when nothing was removed; false on a failure (logged).
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool clear();
    // The rows become the link's peers: old rows of a listed peer keep their
    // place, new peers follow in list order.
    Q_INVOKABLE void refresh();

    // Removes the row of the entity's Name; nothing when none.
    void remove(const VekNetDevice &entity);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // "Name" after its first "-"; "EndPoint" without "tcp://" and port.
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rowOf(const QString &name) const;

    RunningRace *const m_race;
    mutable QRecursiveMutex m_mutex;
    QVector<VekNetDevice> m_rows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
