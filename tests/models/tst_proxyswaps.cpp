// The two proxies that reorder stored data, over a real race file: the
// starting-list proxy exchanges two entries' running order (both places are
// written or neither), the groups proxy the order of two start groups.

#include "testmain.h"

#include "proxyfixture.h"
#include "racefile.h"

#include "biz/startinglistslistmodel.h"
#include "entities/group.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "models/groupslistmodelex.h"
#include "models/groupsproxymodel.h"
#include "models/startinglistsproxymodel.h"
#include "orm/write.h"
#include "ormtables/races.h"
#include "ormtables/startinglists.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using ModelsTest::ProxyFixture;

namespace {

// An unset column comes back as an invalid QVariant and not as 0, so a stored place 0 stays
// distinct from no place at all.
QVariant optional(const boost::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// An entry without a race gives an invalid key instead of dereferencing a null pointer.
QVariant raceKey(const Entities::EntityPtr<Entities::Race> &race)
{
    return race ? race->getidRace() : QVariant();
}

// The starting list as the proxy reads it: "BibNumber", "idRace", "Run",
// "Heat", "RowIndex" after "Index"; setData of RowIndex stores the entry.
class StartingListRows : public Biz::StartingListsListModel
{
public:
    // The values run on from IndexRole, which BaseListModel answers itself. A role added here also
    // needs a case in data() and a name in roleNames(), because column() and the proxies'
    // properties find roles by name.
    enum Roles { BibNumberRole = IndexRole + 1, IdRaceRole, RunRole, HeatRole, RowIndexRole };

    StartingListRows()
    {
        ProxyFixture::watch(this);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Entities::EntityPtr<Entities::StartingList> entry = rowAt(index.row());
        // The null test has to stay ahead of the switch, which dereferences the entry. A row
        // without an entry and the Index role are both left to the base class.
        if (!entry || role == IndexRole)
            return BaseListModel::data(index, role);
        switch (role) {
        case BibNumberRole:
            return optional(entry->getBibNumber());
        case IdRaceRole:
            return raceKey(entry->getidRace());
        case RunRole:
            return optional(entry->getRun());
        case HeatRole:
            return optional(entry->getHeat());
        case RowIndexRole:
            return optional(entry->getRowIndex());
        default:
            return QVariant();
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        // Starts from the base names so that "Index" is kept beside the added roles.
        QHash<int, QByteArray> roles = BaseListModel::roleNames();
        roles.insert(BibNumberRole, "BibNumber");
        roles.insert(IdRaceRole, "idRace");
        roles.insert(RunRole, "Run");
        roles.insert(HeatRole, "Heat");
        roles.insert(RowIndexRole, "RowIndex");
        return roles;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // RowIndex is the one role that can be written; any other is refused before the store is
        // touched.
        if (role != RowIndexRole)
            return false;
        // The edit sets the new place on the entry that storeEdit hands over, and the caller gets
        // storeEdit's own result. Since toLongLong() turns an invalid or non-numeric value into 0,
        // a place cannot be unset through this role.
        return storeEdit(index, role, [&](Entities::StartingList &entry) {
            entry.setRowIndex(boost::optional<qint64>(value.toLongLong()));
            return true;
        });
    }
};

// The start groups as the proxy reads them: "idRace", "Run", "GroupIndex",
// "idGroup" after "Index".
class GroupRows : public UI::GroupsListModelEx
{
public:
    enum Roles { IdRaceRole = IndexRole + 1, RunRole, GroupIndexRole, IdGroupRole };

    // The loader keeps its own copy of idRace, so it can run after the constructor's argument is
    // gone. The race is the one filter given; the choice of the run is left to the proxy.
    explicit GroupRows(const QVariant &idRace)
        : UI::GroupsListModelEx(nullptr, [idRace] { return Biz::GroupsBiz().listFilter(idRace, boost::none); })
    {
        ProxyFixture::watch(this);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Entities::EntityPtr<Entities::Group> group = rowAt(index.row());
        if (!group || role == IndexRole)
            return BaseListModel::data(index, role);
        switch (role) {
        case IdRaceRole:
            return raceKey(group->getidRace());
        case RunRole:
            return group->getRun();
        case GroupIndexRole:
            return group->getGroupIndex();
        case IdGroupRole:
            return group->getidGroup();
        default:
            return QVariant();
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> roles = BaseListModel::roleNames();
        roles.insert(IdRaceRole, "idRace");
        roles.insert(RunRole, "Run");
        roles.insert(GroupIndexRole, "GroupIndex");
        roles.insert(IdGroupRole, "idGroup");
        return roles;
    }
};

// Stores one entry of run 1 under a fresh key and returns that key. The race is referred to by an
// object built from its key alone, so no race row has to be read first.
QVariant addEntry(const QVariant &idRace, qint64 bibNumber, qint64 rowIndex)
{
    Dal_QxORM::StartingLists row(RaceFile::newKey());
    row.setBibNumber(bibNumber);
    row.setRun(1);
    row.setRowIndex(rowIndex);
    row.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    Orm::insert(row);
    return row.getidStartingList();
}

// Stored RowIndex by bib, in bib order.
QList<int> storedRowIndexes()
{
    // Sorted by bib because a swap leaves the bibs alone. Sorted by RowIndex, the result would
    // read 0, 1, 2 both before and after a swap and hide it.
    Orm::Query rows =
        RaceFile::exec(QStringLiteral("SELECT RowIndex FROM StartingLists ORDER BY BibNumber"));
    QList<int> indexes;
    for (int row = 0; row < rows.rowCount(); ++row)
        indexes.append(rows.value(row, 0).toInt());
    return indexes;
}

// A proxy column read as ints, in the proxy's order.
QList<int> column(const QAbstractItemModel &model, const QByteArray &role)
{
    // The role is looked up by name in the model asked, so the same helper serves a source model
    // and a proxy whose role numbers may differ. A name the model lacks gives -1.
    const int key = model.roleNames().key(role, -1);
    QList<int> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(key).toInt());
    return values;
}

} // namespace

class TestProxySwaps : public QObject
{
    Q_OBJECT

private slots:
    void swapRowIndexExchangesTwoPlaces_data();
    void swapRowIndexExchangesTwoPlaces();
    void swapRowIndexWritesBothOrNeither();
    void swapGroupIndexExchangesTwoGroups();

private:
    // Shared by the tests of this class; it builds a proxy from a type name, a block of property
    // text and a source model.
    ProxyFixture m_fixture;
};

// storedByBib lists the places of bibs 11, 12 and 13 in that order, while shownBibs lists the bibs
// in the order of their places.
void TestProxySwaps::swapRowIndexExchangesTwoPlaces_data()
{
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    QTest::addColumn<QList<int>>("storedByBib");
    QTest::addColumn<QList<int>>("shownBibs");

    // Bib 11 moves from place 0 to 2 and bib 13 from 2 to 0, so the places by bib read 2, 1, 0 and
    // the bibs by place 13, 12, 11.
    QTest::newRow("first and last") << 0 << 2 << QList<int>({2, 1, 0}) << QList<int>({13, 12, 11});
    QTest::newRow("neighbours") << 1 << 2 << QList<int>({0, 2, 1}) << QList<int>({11, 13, 12});
    QTest::newRow("a row with itself") << 1 << 1 << QList<int>({0, 1, 2}) << QList<int>({11, 12, 13});
}

void TestProxySwaps::swapRowIndexExchangesTwoPlaces()
{
    QFETCH(int, index1);
    QFETCH(int, index2);
    QFETCH(QList<int>, storedByBib);
    QFETCH(QList<int>, shownBibs);

    // Declared before the model and the proxy, so it is destroyed after them and the race file
    // outlives both.
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Swap"));
    for (int i = 0; i < 3; ++i)
        addEntry(idRace, 11 + i, i);
    StartingListRows entries;
    // With the ascending sort on RowIndex, proxy row n starts out as the entry at place n, which
    // is what the row numbers of the table count on.
    std::unique_ptr<QObject> proxy = m_fixture.create(
        QStringLiteral("StartingListsProxyModel"),
        QStringLiteral("run: 1\nsortRole: \"RowIndex\"\nsortOrder: Qt.AscendingOrder"), &entries);
    QVERIFY(proxy);
    // Attached after the proxy is built, so resets during the set-up are not counted.
    QSignalSpy reloads(&entries, &QAbstractItemModel::modelReset);

    // The true result means that the method was found and called; whether the swap worked is shown
    // by the comparisons below.
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "swapRowIndex", Q_ARG(int, index1), Q_ARG(int, index2)));

    QCOMPARE(storedRowIndexes(), storedByBib);
    // Two written places cause one reset, not two, and swapping a row with itself still causes
    // one.
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(column(*qobject_cast<QAbstractItemModel *>(proxy.get()), "BibNumber"), shownBibs);
    // The source model has to be in the new order as well, not just the sorted view of it.
    QCOMPARE(column(entries, "BibNumber"), shownBibs);
}

// The refusal comes from a temporary trigger, which SQLite keeps with the connection and not in
// the race file. It lets bib 11 be written and stops bib 13, so a swap without a common rollback
// would leave two entries at place 2.
void TestProxySwaps::swapRowIndexWritesBothOrNeither()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Swap"));
    for (int i = 0; i < 3; ++i)
        addEntry(idRace, 11 + i, i);
    StartingListRows entries;
    std::unique_ptr<QObject> proxy =
        m_fixture.create(QStringLiteral("StartingListsProxyModel"), QString(), &entries);
    QVERIFY(proxy);
    // The second write (bib 13's) is refused by the database.
    RaceFile::exec(QStringLiteral("CREATE TEMP TRIGGER refuseBib13 BEFORE UPDATE OF RowIndex ON StartingLists "
                                  "WHEN OLD.BibNumber = 13 BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));

    // Both messages must be announced before the call, and QtTest fails the test if one of them
    // does not arrive: first the refused update, then the swap that gives up.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Exception.* Wenlo::Vek3::Biz::BaseBiz<Wenlo::Vek3::Entities::StartingList,"
                                            ".*::update .*injected failure"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Exception.* Wenlo::Vek3::UI::StartingListsProxyModel::"
                                                           "swapRowIndex .*the running order was not written"));
    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "swapRowIndex", Q_ARG(int, 0), Q_ARG(int, 2)));

    QCOMPARE(storedRowIndexes(), QList<int>({0, 1, 2}));
    // The model must not keep the half-made swap either, or it would differ from the file.
    QCOMPARE(column(entries, "RowIndex"), QList<int>({0, 1, 2}));
}

void TestProxySwaps::swapGroupIndexExchangesTwoGroups()
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Groups"));
    // The keys of the outer two groups are kept because GroupIndex can no longer identify a group
    // once it has been swapped.
    const QVariant first = RaceFile::addGroup(idRace, 1, 1);
    RaceFile::addGroup(idRace, 1, 2);
    const QVariant third = RaceFile::addGroup(idRace, 1, 3);
    // A group of run 2 in the same race: "run: 1" has to hide it, or the column below would hold
    // four values.
    RaceFile::addGroup(idRace, 2, 1);
    GroupRows groups(idRace);
    std::unique_ptr<QObject> proxy = m_fixture.create(QStringLiteral("GroupsProxyModel"),
                                                      QStringLiteral("run: 1"), &groups);
    QVERIFY(proxy);
    auto *shown = qobject_cast<QAbstractItemModel *>(proxy.get());
    QCOMPARE(column(*shown, "GroupIndex"), QList<int>({1, 2, 3}));

    QVERIFY(QMetaObject::invokeMethod(proxy.get(), "swapGroupIndex", Q_ARG(int, 0), Q_ARG(int, 2)));

    const QString stored = QStringLiteral("SELECT GroupIndex FROM Groups WHERE idGroup = :id");
    QCOMPARE(RaceFile::scalar(stored, {{":id", first}}).toInt(), 3);
    QCOMPARE(RaceFile::scalar(stored, {{":id", third}}).toInt(), 1);
    // The groups model is read again in its order (run, GroupIndex).
    QCOMPARE(shown->index(0, 0).data(GroupRows::IdGroupRole), third);
    // The indexes read 1, 2, 3 as before the swap, so the key compared above is what proves that
    // the groups changed places.
    QCOMPARE(column(*shown, "GroupIndex"), QList<int>({1, 2, 3}));
}

template struct DravoTest::Registration<TestProxySwaps>;

#include "tst_proxyswaps.moc"
