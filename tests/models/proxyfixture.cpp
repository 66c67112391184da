/*
 * Supplies proxy tests with a small editable source model and with proxies built from QML text.
 * RowsModel keeps its rows as maps and announces each change through the usual model signals, so a
 * proxy on top can follow it. ProxyFixture puts that source into a context as "rows", wraps the
 * wanted type in a short QML document and creates it in one step or in two. Model testers check
 * the signals along the way, and keys reduces a model to a list that is easy to compare.
 */
#include "proxyfixture.h"

#include "shell/qmltypes.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

namespace ModelsTest {

RowsModel::RowsModel(const QList<QByteArray> &roles, const QVariantList &rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(roles)
{
    for (const QVariant &row : rows)
        m_rows.append(row.toMap());
    // Attached last, so the tester starts on the filled model and sees the first rows as its
    // initial state, not as changes.
    ProxyFixture::watch(this);
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    // The role number is turned back into a place in m_roles: with roles Key and Name,
    // Qt::UserRole + 1 gives 1, so Name. Built-in roles such as Qt::DisplayRole come out negative
    // and get an invalid QVariant, as does a name the row's map lacks.
    const int name = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || name < 0 || name >= m_roles.size())
        return QVariant();
    return m_rows.at(index.row()).value(QString::fromUtf8(m_roles.at(name)));
}

QHash<int, QByteArray> RowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + i, m_roles.at(i));
    return names;
}

void RowsModel::append(const QVariantMap &row)
{
    // The new row's place is the size before the append: with three rows stored, first and last
    // are both 3. The data must change between the begin and end calls, or proxies would map rows
    // wrongly.
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows.append(row);
    endInsertRows();
}

// The row must exist; it is not checked here.
void RowsModel::removeAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void RowsModel::reset(const QVariantList &rows)
{
    beginResetModel();
    m_rows.clear();
    for (const QVariant &row : rows)
        m_rows.append(row.toMap());
    endResetModel();
}

void RowsModel::setValue(int row, const QByteArray &role, const QVariant &value)
{
    // The value is stored before the signal, because listeners read it back while handling
    // dataChanged. The role must be one of m_roles, since the number sent is worked out from its
    // place there.
    m_rows[row].insert(QString::fromUtf8(role), value);
    emit dataChanged(index(row), index(row), {Qt::UserRole + m_roles.indexOf(role)});
}

ProxyFixture::ProxyFixture()
{
    // A static initialiser runs once per process, so further fixtures do not register the types
    // again.
    static const bool typesRegistered = [] {
        Wenlo::Vek3::UI::registerQmlTypes();
        return true;
    }();
    Q_UNUSED(typesRegistered)
}

ProxyFixture::~ProxyFixture() = default;

std::unique_ptr<QObject> ProxyFixture::create(const QString &type, const QString &properties, QObject *source)
{
    std::unique_ptr<QObject> object = beginCreate(type, properties, source);
    if (!object)
        return object;
    completeCreate();
    // The tester is attached only after completion, so it does not check a half-built proxy. A
    // caller of beginCreate gets no tester and can add one with watch.
    if (auto *model = qobject_cast<QAbstractItemModel *>(object.get()))
        watch(model);
    return object;
}

std::unique_ptr<QObject> ProxyFixture::beginCreate(const QString &type, const QString &properties, QObject *source)
{
    // Contexts and components stay until the fixture goes, so that no
    // proxy outlives the context of its bindings.
    m_contexts.emplace_back(new QQmlContext(&m_engine));
    m_contexts.back()->setContextProperty(QStringLiteral("rows"), source);
    m_components.emplace_back(new QQmlComponent(&m_engine));
    QQmlComponent *component = m_components.back().get();
    // Both texts go in through one arg call, so a "%2" inside type would not be replaced by
    // properties.
    const QString qml = QStringLiteral("import QtQml 2.15\nimport tessaro.Vek3 1.0\n%1 {\nsource: rows\n%2\n}\n")
                            .arg(type, properties);
    component->setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/tests/Proxy.qml")));
    std::unique_ptr<QObject> object(component->beginCreate(m_contexts.back().get()));
    if (!object)
        qWarning("proxy QML: %s", qPrintable(component->errorString()));
    return object;
}

void ProxyFixture::completeCreate()
{
    // Works on the component begun last, so one creation has to be completed before the next is
    // begun.
    m_components.back()->completeCreate();
}

void ProxyFixture::watch(QAbstractItemModel *model)
{
    // The model is also the tester's parent, so the tester is deleted along with it and needs no
    // owner here.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

QStringList ProxyFixture::keys(const QAbstractItemModel &model)
{
    // Without a role named Key the lookup gives -1. A RowsModel then answers each row with an
    // empty string, so the list still has one entry per row.
    const int keyRole = model.roleNames().key(QByteArrayLiteral("Key"), -1);
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.index(row, 0).data(keyRole).toString());
    return keys;
}

} // namespace ModelsTest
