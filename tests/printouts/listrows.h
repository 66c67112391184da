#pragma once
// A list model of given rows for the list printouts: one role per name, the
// values as given; reading a row whose throwRole holds "throw" fails, as a
// model that cannot read a row does.

#include <QStandardItemModel>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <stdexcept>

namespace PrintoutsTest {

using ListRowValues = QVariantMap;

class ListRows : public QStandardItemModel
{
public:
    ListRows(const QStringList &roles, const QVector<ListRowValues> &rows, const QString &throwRole = QString())
        : m_throwRole(Qt::UserRole + roles.indexOf(throwRole))
    {
        QHash<int, QByteArray> names;
        for (int role = 0; role < roles.size(); ++role)
            names.insert(Qt::UserRole + role, roles.at(role).toUtf8());
        setItemRoleNames(names);
        for (const ListRowValues &read : rows) {
            auto *item = new QStandardItem;
            for (int role = 0; role < roles.size(); ++role)
                item->setData(read.value(roles.at(role)), Qt::UserRole + role);
            appendRow(item);
        }
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QStandardItemModel::data(index, role);
        if (role == m_throwRole && value.toString() == QLatin1String("throw"))
            throw std::runtime_error("row unreadable");
        return value;
    }

private:
    const int m_throwRole;
};

} // namespace PrintoutsTest
