#pragma once
// The file lists of the import and export form over a folder listing of
// Qt.labs.folderlistmodel (role 257 the file name, 258 its path). It hides
// the folders "lost+found" and "usbhd", shows the mount folders of a USB
// drive and of the configuration store under readable names, and offers the
// URLs of the two local folders that stand for the device's internal
// presets and its USB drive; constructing it creates those folders when they
// are missing.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class FileSystemProxyModel : public SortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FileSystemProxyModel(QObject *parent = nullptr);
    ~FileSystemProxyModel() override;

    // The file URL of <application data folder>/Presets.
    Q_INVOKABLE QString getPathInternalPresets();
    // The file URL of <application data folder>/USB.
    Q_INVOKABLE QString getPathUSB();
    // The text shown for the entry value (a file name) at path.
    Q_INVOKABLE QVariant convertPathString(const QVariant &value, const QVariant &path) const;

    // The file name (role 257) as convertPathString shows it; other roles
    // unchanged.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Sets the source, then takes its row changes as resets.
    void setSourceModel(QAbstractItemModel *sourceModel) override;

    // A row has no children.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void readListingAgain();

    QPointer<QAbstractItemModel> m_listing;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
