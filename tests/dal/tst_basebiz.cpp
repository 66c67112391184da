// The business-service template: every operation forwards to the data
// access unchanged, logs a standard exception once under its qualified name
// and rethrows the very object, of its own type; add and update hand each
// entity to beforeStore first.

#include "testmain.h"

#include "biz/basebiz.h"
#include "dal/racesdal.h"
#include "entities/race.h"
#include "entities/wenloexception.h"

#include <QRegularExpression>
#include <QtTest>

#include <exception>
#include <functional>
#include <stdexcept>

using namespace Wenlo::Vek3;
using Entities::EntityList;
using Entities::EntityPtr;
using Entities::Race;

namespace {

// Records critical messages while it lives, swallowing them.
class CriticalLog
{
public:
    // The handler is process-wide, so messages of all threads come here until the destructor puts
    // the previous one back.
    CriticalLog() { m_previous = qInstallMessageHandler(&CriticalLog::record); }
    // The list is static and outlives the object, so it is emptied here for the next test to start
    // from nothing.
    ~CriticalLog()
    {
        qInstallMessageHandler(m_previous);
        messages().clear();
    }
    // Qt's handler is a plain function with no user argument, so the messages have to be reachable
    // without an object.
    static QStringList &messages()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Messages of other types are dropped too, neither recorded nor passed on to the previous
        // handler.
        if (type == QtCriticalMsg)
            messages().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

// A store that records each call and throws what it is told to.
class ScriptedRacesDal : public Dal::RacesDal
{
public:
    QStringList calls;
    // While null, each call is only recorded and returns normally.
    std::exception_ptr failure;

    // The comma operator runs reached() first, so a scripted failure leaves before the result is
    // made.
    EntityPtr<Race> getSingle(const QVariant &, bool) override { return reached("getSingle"), EntityPtr<Race>(); }
    EntityList<Race> list(int, int, bool) override { return reached("list page"), EntityList<Race>(); }
    EntityList<Race> list(bool) override { return reached("list"), EntityList<Race>(); }
    EntityPtr<Race> add(EntityPtr<Race> entity) override { return reached("add"), entity; }
    // The size goes into the record so that a test can tell that the whole list arrived in one
    // call.
    void update(EntityList<Race> &entities) override { reached(QStringLiteral("update %1").arg(entities.size())); }
    EntityPtr<Race> update(EntityPtr<Race> entity) override { return reached("update one"), entity; }
    EntityPtr<Race> remove(EntityPtr<Race> entity) override { return reached("remove"), entity; }
    void clear() override { reached("clear"); }

private:
    // The call is recorded before the throw, so a failing call still shows in calls.
    void reached(const QString &call)
    {
        calls.append(call);
        if (failure)
            std::rethrow_exception(failure);
    }
};

// The service under test with a hook that writes to the store's own call list, so one list shows
// the order of hook and store calls.
class RacesService : public Biz::BaseBiz<Race, EntityList<Race>, QVariant, Dal::RacesDal>
{
public:
    explicit RacesService(QSharedPointer<ScriptedRacesDal> store)
        : BaseBiz(store)
        , m_store(store)
    {
    }

    void beforeStore(EntityPtr<Race> entity) override
    {
        // A null entity is recorded as "null" instead of being dereferenced.
        m_store->calls.append(QStringLiteral("beforeStore ") + (entity ? entity->getRaceName() : QStringLiteral("null")));
        if (failInHook)
            throw std::invalid_argument("refused by the hook");
    }

    bool failInHook = false;

private:
    QSharedPointer<ScriptedRacesDal> m_store;
};

// A type that only this test knows: catching it by name shows that the rethrow did not cut it down
// to std::runtime_error.
class CustomFailure : public std::runtime_error
{
public:
    CustomFailure()
        : std::runtime_error("custom failure")
    {
    }
};

using Operation = std::function<void(RacesService &)>;

// Turns a data row's name into a call on the service. Names not listed, "clear" among them, run
// clear().
Operation operation(const QString &name)
{
    if (name == QLatin1String("getSingle"))
        return [](RacesService &s) { s.getSingle(QStringLiteral("k"), true); };
    if (name == QLatin1String("list page"))
        return [](RacesService &s) { s.list(2, 10, false); };
    if (name == QLatin1String("list"))
        return [](RacesService &s) { s.list(true); };
    if (name == QLatin1String("add"))
        return [](RacesService &s) { s.add(EntityPtr<Race>::create()); };
    if (name == QLatin1String("update list"))
        return [](RacesService &s) {
            // The store's list update takes a non-const reference, so the list is a named
            // variable, not a temporary.
            EntityList<Race> races;
            races.append(EntityPtr<Race>::create());
            s.update(races);
        };
    if (name == QLatin1String("update one"))
        return [](RacesService &s) { s.update(EntityPtr<Race>::create()); };
    if (name == QLatin1String("remove"))
        return [](RacesService &s) { s.remove(EntityPtr<Race>::create()); };
    return [](RacesService &s) { s.clear(); };
}

// The class name as the log prints it, with EntityList and EntityPtr spelled out as QVector and
// QSharedPointer. It is compared as text, so a change to the template's arguments, or to the
// spacing in "> >", has to be repeated here.
const QString QualifiedTemplate = QStringLiteral(
    "Wenlo::Vek3::Biz::BaseBiz<Wenlo::Vek3::Entities::Race, QVector<QSharedPointer<Wenlo::Vek3::Entities::Race> >, "
    "QVariant, Wenlo::Vek3::Dal::RacesDal>");

} // namespace

// Runs the real template over the scripted store: the first test breaks each operation in turn,
// the second throws something that is no std::exception, and the third checks when the hook runs.
class TestBaseBiz : public QObject
{
    Q_OBJECT

private slots:
    void failureIsLoggedAndRethrownAsIs_data();
    void failureIsLoggedAndRethrownAsIs();
    void nonStandardExceptionPassesUnlogged();
    void beforeStoreRunsFirst();
};

// Overloads share a function name, so "list page" is expected in the log as "list" and "update
// one" as "update". The last column picks the exception type, and the two overloads of each such
// pair get different ones.
void TestBaseBiz::failureIsLoggedAndRethrownAsIs_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("loggedAs");
    QTest::addColumn<bool>("dataException");

    QTest::newRow("getSingle") << "getSingle" << "getSingle" << true;
    QTest::newRow("list page") << "list page" << "list" << true;
    QTest::newRow("list") << "list" << "list" << false;
    QTest::newRow("add") << "add" << "add" << true;
    QTest::newRow("update list") << "update list" << "update" << false;
    QTest::newRow("update one") << "update one" << "update" << true;
    QTest::newRow("remove") << "remove" << "remove" << true;
    QTest::newRow("clear") << "clear" << "clear" << false;
}

// Scripts one failure, notes its address, runs the operation and checks the type, the address and
// the single log line.
void TestBaseBiz::failureIsLoggedAndRethrownAsIs()
{
    QFETCH(QString, operation);
    QFETCH(QString, loggedAs);
    QFETCH(bool, dataException);

    auto store = QSharedPointer<ScriptedRacesDal>::create();
    const auto entity = EntityPtr<Race>::create();
    store->failure = dataException ? std::make_exception_ptr(Exceptions::WenloDataException<Race>(
                                         QStringLiteral("store failed"), std::exception_ptr(), entity))
                                   : std::make_exception_ptr(CustomFailure());
    // Throwing the stored exception once here yields its address. The pointer stays good after the
    // handler ends because store->failure keeps the object alive, and the later comparison relies
    // on rethrow_exception throwing that object and not a copy.
    const std::exception *thrown = nullptr;
    try {
        std::rethrow_exception(store->failure);
    } catch (const std::exception &e) {
        thrown = &e;
    }
    RacesService service(store);

    CriticalLog log;
    // The fetched variable operation hides the function of that name, hence the leading :: in the
    // call.
    try {
        ::operation(operation)(service);
        QFAIL("no exception reached the caller");
    } catch (const Exceptions::WenloDataException<Race> &e) {
        QVERIFY(dataException);
        // Both sides are compared as std::exception pointers, since the address was taken through
        // that base.
        QCOMPARE(static_cast<const std::exception *>(&e), thrown);
        QCOMPARE(e.entity(), entity);
    } catch (const CustomFailure &e) {
        QVERIFY(!dataException);
        QCOMPARE(static_cast<const std::exception *>(&e), thrown);
    }

    QCOMPARE(CriticalLog::messages().size(), 1);
    // The name is escaped because it is matched literally inside a pattern. The file's folder and
    // the line number are left open, so moving code within basebiz.h does not break the test.
    const QRegularExpression format(QStringLiteral("^\\*\\*\\*\\*Exception\\*\\*\\*\\*  %1 :  %2 , file  \\S*basebiz\\.h  line  \\d+$")
                                        .arg(QRegularExpression::escape(QualifiedTemplate + QStringLiteral("::") + loggedAs),
                                             dataException ? QStringLiteral("store failed") : QStringLiteral("custom failure")));
    QVERIFY2(format.match(CriticalLog::messages().first()).hasMatch(), qPrintable(CriticalLog::messages().first()));
}

void TestBaseBiz::nonStandardExceptionPassesUnlogged()
{
    auto store = QSharedPointer<ScriptedRacesDal>::create();
    // An int does not derive from std::exception, so a handler for that type does not see it.
    store->failure = std::make_exception_ptr(42);
    RacesService service(store);

    CriticalLog log;
    try {
        service.clear();
        QFAIL("no exception reached the caller");
    } catch (int value) {
        QCOMPARE(value, 42);
    }
    QVERIFY(CriticalLog::messages().isEmpty());
}

// Follows the order through the shared call list, first for a full list, then for an empty one and
// single entities, and last with a failing hook.
void TestBaseBiz::beforeStoreRunsFirst()
{
    auto store = QSharedPointer<ScriptedRacesDal>::create();
    RacesService service(store);
    EntityList<Race> races;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        races.append(EntityPtr<Race>::create());
        races.last()->setRaceName(name);
    }

    service.update(races);
    // All three hooks come before the one store call, not interleaved with it.
    QCOMPARE(store->calls, (QStringList{"beforeStore a", "beforeStore b", "beforeStore c", "update 3"}));

    store->calls.clear();
    EntityList<Race> none;
    // An empty list runs no hook but still reaches the store, which records "update 0".
    service.update(none);
    service.add(races.first());
    service.update(races.last());
    // Reading and removing call the store without the hook, so no beforeStore entry precedes them
    // below.
    service.getSingle(QStringLiteral("k"), false);
    service.remove(races.first());
    QCOMPARE(store->calls, (QStringList{"update 0", "beforeStore a", "add", "beforeStore c", "update one", "getSingle",
                                        "remove"}));

    // A failing hook is under the same rule, and the store is not reached.
    store->calls.clear();
    service.failInHook = true;
    CriticalLog log;
    QVERIFY_EXCEPTION_THROWN(service.add(races.first()), std::invalid_argument);
    // The hook records itself before it throws, so its entry is there while "add" is missing.
    QCOMPARE(store->calls, QStringList{"beforeStore a"});
    QCOMPARE(CriticalLog::messages().size(), 1);
    QVERIFY(CriticalLog::messages().first().contains(QualifiedTemplate + QStringLiteral("::add")));
}

// The explicit instantiation generates the template's members for this class although nothing else
// here uses them.
template struct DravoTest::Registration<TestBaseBiz>;

#include "tst_basebiz.moc"
