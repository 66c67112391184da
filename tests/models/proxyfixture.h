#pragma once
// What the proxy tests share: a small list model with the roles a proxy
// reads, and a QML engine that creates proxies as the pages declare them.
// Every model made here is watched by a QAbstractItemModelTester.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <vector>


namespace ModelsTest {

// Rows of named values; role i of the names is Qt::UserRole + i.
class RowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // rows: QVariantMaps from role name to value.
    explicit RowsModel(const QList<QByteArray> &roles, const QVariantList &rows = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QVariantMap &row);
    void removeAt(int row);
    void reset(const QVariantList &rows);
    void setValue(int row, const QByteArray &role, const QVariant &value);

private:
    QList<QByteArray> m_roles;
    QVector<QVariantMap> m_rows;
};

// One QML engine with the types of tessaro.Vek3 registered.
class ProxyFixture
{
public:
    ProxyFixture();
    ~ProxyFixture();
    ProxyFixture(const ProxyFixture &) = delete;
    ProxyFixture &operator=(const ProxyFixture &) = delete;

    QQmlEngine &engine() { return m_engine; }

    // The element "type { source: rows; properties }" of tessaro.Vek3,
    // created complete with source as "rows"; null (and a warning) when it
    // cannot be created. The proxy carries a model tester.
    std::unique_ptr<QObject> create(const QString &type, const QString &properties, QObject *source);
    // The same, left incomplete: the caller finishes it with completeCreate.
    std::unique_ptr<QObject> beginCreate(const QString &type, const QString &properties, QObject *source);
    void completeCreate();

    // A model tester on model, owned by model.
    static void watch(QAbstractItemModel *model);
    // The role "Key" of every row, in the model's order.
    static QStringList keys(const QAbstractItemModel &model);

private:
    QQmlEngine m_engine;
    std::vector<std::unique_ptr<QQmlContext>> m_contexts;
    std::vector<std::unique_ptr<QQmlComponent>> m_components;
};

} // namespace ModelsTest
