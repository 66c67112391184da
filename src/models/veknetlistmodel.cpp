/*
 * Shows the link's peers as a flat list held in one vector. A refresh asks the link for its peers,
 * removes the rows whose name is no longer among them, then passes each peer to the update, which
 * overwrites its row or appends a new one. Each change of the vector is framed by the begin and
 * end calls that views rely on. Methods call each other with the mutex held, so it has to be
 * recursive.
 */
#include "models/veknetlistmodel.h"

#include "entities/wenloexception.h"
#include "models/netpeers.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QString TCP_SCHEME = QStringLiteral("tcp://");
}

VekNetListModel::VekNetListModel(RunningRace *race, QObject *parent)
    : QAbstractListModel(parent)
    , m_race(race)
{
}

VekNetListModel::~VekNetListModel() = default;

// Searches from the top and returns the first match. Inserting and adding do not check for an
// existing name, so a second row of the same name would not be found here.
int VekNetListModel::rowOf(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).Name == name)
            return row;
    }
    return -1;
}

void VekNetListModel::insert(int row, const VekNetDevice &entity)
{
    QMutexLocker locker(&m_mutex);
    // Corrected before the insertion is announced, because views are told this position.
    if (row < 0 || row > m_rows.size())
        row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, entity);
    endInsertRows();
    // Covers the new row and those after it, which have moved down by one.
    emit dataChanged(index(row), index(m_rows.size() - 1));
}

void VekNetListModel::add(const VekNetDevice &entity)
{
    QMutexLocker locker(&m_mutex);
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(entity);
    endInsertRows();
    emit dataChanged(index(row), index(row));
}

void VekNetListModel::update(const VekNetDevice &entity)
{
    // Held across the search and the write, so that the row found is still the right one when it
    // is overwritten.
    QMutexLocker locker(&m_mutex);
    const int row = rowOf(entity.Name);
    if (row < 0) {
        add(entity);
        return;
    }
    m_rows[row] = entity;
    emit dataChanged(index(row), index(row));
}

bool VekNetListModel::empty()
{
    return rowCount() == 0;
}

bool VekNetListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(parent)
    try {
        QMutexLocker locker(&m_mutex);
        // One past the last row to remove, cut to the list's size: row 3 with count 5 in a list of
        // 4 gives 4, so only row 3 goes.
        const int end = std::min(row + count, int(m_rows.size()));
        if (row < 0 || count <= 0 || row >= end)
            return true;
        // Qt expects the last row itself here, hence end - 1.
        beginRemoveRows(QModelIndex(), row, end - 1);
        m_rows.remove(row, end - row);
        endRemoveRows();
        return true;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::VekNetListModel::removeRows", __FILE__,
                                           __LINE__);
        return false;
    }
}

bool VekNetListModel::clear()
{
    try {
        QMutexLocker locker(&m_mutex);
        // An empty list would announce a removal from 0 to -1, which Qt does not allow.
        if (m_rows.isEmpty())
            return true;
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
        return true;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::VekNetListModel::clear", __FILE__,
                                           __LINE__);
        return false;
    }
}

void VekNetListModel::remove(const VekNetDevice &entity)
{
    try {
        QMutexLocker locker(&m_mutex);
        // Only the name of the entity is used; its other fields need not match the row.
        const int row = rowOf(entity.Name);
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        endRemoveRows();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::VekNetListModel::remove", __FILE__,
                                           __LINE__);
        // Passed on after logging, unlike in the other removals, which report a failure by
        // returning false.
        throw;
    }
}

void VekNetListModel::refresh()
{
    // Without a race there are no peers, so the loop below empties the list.
    const QVariantList peers = m_race ? NetPeers::installed().peers(*m_race) : QVariantList();
    QStringList names;
    for (const QVariant &peer : peers)
        names.append(peer.toMap().value(QStringLiteral("Name")).toString());
    // The row number advances only past a kept row, since a removal moves the next one into its
    // place. With rows A, B, C and peers A, C: A stays, B goes from row 1, and C is then checked
    // at row 1.
    for (int row = 0; row < rowCount();) {
        QString name;
        {
            QMutexLocker locker(&m_mutex);
            // Copied, because the row may be removed while the name is still in use.
            name = m_rows.at(row).Name;
        }
        if (names.contains(name))
            ++row;
        else
            remove(VekNetDevice{name, false, QString(), 0});
    }
    // Surviving rows are updated in place and keep their position. A field the link does not
    // supply becomes empty, false or 0.
    for (const QVariant &peer : peers) {
        const QVariantMap map = peer.toMap();
        VekNetDevice device;
        device.Name = map.value(QStringLiteral("Name")).toString();
        device.IsConnected = map.value(QStringLiteral("IsConnected")).toBool();
        device.EndPoint = map.value(QStringLiteral("EndPoint")).toString();
        device.BytesReceived = map.value(QStringLiteral("BytesReceived")).toInt();
        update(device);
    }
}

int VekNetListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children; Qt asks for those with a valid parent.
    if (parent.isValid())
        return 0;
    QMutexLocker locker(&m_mutex);
    return m_rows.size();
}

QVariant VekNetListModel::data(const QModelIndex &index, int role) const
{
    QMutexLocker locker(&m_mutex);
    // An invalid index has row -1 and is turned away here too.
    if (index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const VekNetDevice &device = m_rows.at(index.row());
    switch (role) {
    case NameRole: {
        // Cuts at the first dash only: "A-B-C" shows as "B-C", and a name without a dash is shown
        // whole. The shown text is therefore not always the key that updates and removals look
        // for.
        const int dash = device.Name.indexOf(QLatin1Char('-'));
        return dash < 0 ? device.Name : device.Name.mid(dash + 1);
    }
    case IsConnectedRole:
        return device.IsConnected;
    case EndPointRole: {
        QString endPoint = device.EndPoint.left(device.EndPoint.lastIndexOf(QLatin1Char(':')));
        if (endPoint.startsWith(TCP_SCHEME))
            endPoint.remove(0, TCP_SCHEME.size());
        return endPoint;
    }
    case BytesReceivedRole:
        return device.BytesReceived;
    default:
        return QVariant();
    }
}

Qt::ItemFlags VekNetListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (index.isValid())
        result |= Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return result;
}

QHash<int, QByteArray> VekNetListModel::roleNames() const
{
    // Qt's standard role names stay available; the added roles start at Qt::UserRole and so
    // replace none of them.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(NameRole, QByteArrayLiteral("Name"));
    roles.insert(IsConnectedRole, QByteArrayLiteral("IsConnected"));
    roles.insert(EndPointRole, QByteArrayLiteral("EndPoint"));
    roles.insert(BytesReceivedRole, QByteArrayLiteral("BytesReceived"));
    return roles;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
