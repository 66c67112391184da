/*
 * Presents a folder listing as a flat list for the user interface, with system folders hidden and
 * mounted media shown under readable names. The constructor creates the preset and USB folders,
 * whose URLs the two path getters return. Rows pass the name filter first, and data() then
 * translates the name, using the path of the same row. When rows come or go in the source, the
 * whole model is reset instead of being updated row by row, so setSourceModel has to replace the
 * connections that the base class makes.
 */
#include "models/filesystemproxymodel.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The roles of the folder listing.
const int FILE_NAME_ROLE = Qt::UserRole + 1;
// Has to match the role numbers of the source model, as the proxy asks the source for both roles.
const int FILE_PATH_ROLE = Qt::UserRole + 2;

const QString PRESETS_FOLDER = QStringLiteral("/Presets");
const QString USB_FOLDER = QStringLiteral("/USB");
const QString HIDDEN_LOST_FOUND = QStringLiteral("lost+found");
const QString HIDDEN_USBHD = QStringLiteral("usbhd");
const QString CONFIG_NAME_PREFIX = QStringLiteral("config");
const QString CONFIG_MOUNT_PATH = QStringLiteral("/tmp/media/config");
const QString USB_NAME_PREFIX = QStringLiteral("usbhd-");
const QString USB_MOUNT_PREFIX = QStringLiteral("/tmp/media/usbhd-");

QString appDataFolder()
{
    // Depends on the application and organization names, so these must be set before the first
    // call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The URL from the local path, so an absolute Unix path does not gain a
// fourth slash.
QString folderUrl(const QString &folder)
{
    return QUrl::fromLocalFile(appDataFolder() + folder).toString();
}

} // namespace

FileSystemProxyModel::FileSystemProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
    // A folder that cannot be created shows up as an empty listing.
    for (const QString &folder : {PRESETS_FOLDER, USB_FOLDER}) {
        const QString path = appDataFolder() + folder;
        if (!QDir(path).exists())
            QDir().mkpath(path);
    }
}

FileSystemProxyModel::~FileSystemProxyModel() = default;

QString FileSystemProxyModel::getPathInternalPresets()
{
    return folderUrl(PRESETS_FOLDER);
}

QString FileSystemProxyModel::getPathUSB()
{
    return folderUrl(USB_FOLDER);
}

QVariant FileSystemProxyModel::convertPathString(const QVariant &value, const QVariant &path) const
{
    if (!value.isValid() || !path.isValid())
        return value;
    const QString name = value.toString();
    const QString where = path.toString();
    // Both name and path must fit, so a user's own folder called config elsewhere keeps its name.
    // In the same way usbhd-sda1 is renamed if its path begins with /tmp/media/usbhd-.
    if (name.startsWith(CONFIG_NAME_PREFIX) && where == CONFIG_MOUNT_PATH)
        return tr("Dravo Configurations Folder");
    if (name.startsWith(USB_NAME_PREFIX) && where.startsWith(USB_MOUNT_PREFIX))
        return tr("USB Flash Drive");
    return value;
}

QVariant FileSystemProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QVariant value = SortFilterProxyModel::data(index, role);
    // The path role passes through unchanged, so callers can still open the real folder behind a
    // translated name.
    if (role != FILE_NAME_ROLE)
        return value;
    return convertPathString(value, SortFilterProxyModel::data(index, FILE_PATH_ROLE));
}

QModelIndex FileSystemProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent has no children here or in the three methods below, which keeps the list flat
    // even if the source is a tree.
    return parent.isValid() ? QModelIndex() : SortFilterProxyModel::index(row, column, parent);
}

int FileSystemProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SortFilterProxyModel::rowCount(parent);
}

int FileSystemProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SortFilterProxyModel::columnCount(parent);
}

bool FileSystemProxyModel::hasChildren(const QModelIndex &parent) const
{
    return parent.isValid() ? false : SortFilterProxyModel::hasChildren(parent);
}

void FileSystemProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    // Without this the former listing would go on resetting the proxy after it has been replaced.
    if (m_listing) {
        disconnect(m_listing, &QAbstractItemModel::rowsInserted, this, &FileSystemProxyModel::readListingAgain);
        disconnect(m_listing, &QAbstractItemModel::rowsRemoved, this, &FileSystemProxyModel::readListingAgain);
    }
    // Must come before the disconnects below, because this call makes the connections that they
    // remove.
    SortFilterProxyModel::setSourceModel(sourceModel);
    m_listing = sourceModel;
    if (!m_listing)
        return;
    // QSortFilterProxyModel connected these by name just now.
    disconnect(m_listing, SIGNAL(rowsAboutToBeInserted(QModelIndex, int, int)), this,
               SLOT(_q_sourceRowsAboutToBeInserted(QModelIndex, int, int)));
    disconnect(m_listing, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
               SLOT(_q_sourceRowsInserted(QModelIndex, int, int)));
    disconnect(m_listing, SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), this,
               SLOT(_q_sourceRowsAboutToBeRemoved(QModelIndex, int, int)));
    disconnect(m_listing, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
               SLOT(_q_sourceRowsRemoved(QModelIndex, int, int)));
    // Row insertions and removals now reach the proxy by this route, while connections for other
    // signals, such as changed data, stay with the base class.
    connect(m_listing, &QAbstractItemModel::rowsInserted, this, &FileSystemProxyModel::readListingAgain);
    connect(m_listing, &QAbstractItemModel::rowsRemoved, this, &FileSystemProxyModel::readListingAgain);
}

void FileSystemProxyModel::readListingAgain()
{
    // The reset drops the row mapping; it is built again from the listing.
    beginResetModel();
    // countChanged follows the end of the reset, so a listener that asks for the count gets the
    // new one.
    endResetModel();
    emit countChanged();
}

bool FileSystemProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *model = sourceModel();
    if (!model)
        return true;
    const QString name = model->index(sourceRow, 0, sourceParent).data(FILE_NAME_ROLE).toString();
    // Compares whole names read from the source, before translation: usbhd is hidden, usbhd-sda1
    // stays visible.
    return name != HIDDEN_LOST_FOUND && name != HIDDEN_USBHD;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
