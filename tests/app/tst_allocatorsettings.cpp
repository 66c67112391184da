/*
 * Checks that the allocator setting changes mimalloc's decommit delay to 0 only when neither
 * environment variable names a delay. Each row presets the option to 25, calls the setting and
 * reads the option back. Without mimalloc's header or symbols the test is skipped.
 */
#include "testmain.h"

#include "app/allocatorsettings.h"

#include <QScopeGuard>
#include <QtTest>

#include <dlfcn.h>

#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#endif

using namespace Wenlo::Vek3::UI;

class TestAllocatorSettings : public QObject
{
    Q_OBJECT

private slots:
    void freedMemoryGoesBackUnlessTheEnvironmentSaysOtherwise_data();
    void freedMemoryGoesBackUnlessTheEnvironmentSaysOtherwise();
};

void TestAllocatorSettings::freedMemoryGoesBackUnlessTheEnvironmentSaysOtherwise_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("set");
    // An empty variable name means that the environment is left alone; only this row expects a
    // change.
    QTest::newRow("nothing in the environment") << QByteArray() << true;
    QTest::newRow("a delay of its own") << QByteArrayLiteral("MIMALLOC_DECOMMIT_DELAY") << false;
    QTest::newRow("a delay by its older name") << QByteArrayLiteral("MIMALLOC_RESET_DELAY") << false;
}

void TestAllocatorSettings::freedMemoryGoesBackUnlessTheEnvironmentSaysOtherwise()
{
#if __has_include(<mimalloc.h>)
    QFETCH(QByteArray, variable);
    QFETCH(bool, set);
    // The allocator the process links, as the setting finds it.
    using GetOption = long (*)(mi_option_t);
    using SetOption = void (*)(mi_option_t, long);
    // Looked up at run time, so the test needs no link dependency on mimalloc; null means that the
    // process has no such function.
    const auto get = reinterpret_cast<GetOption>(::dlsym(RTLD_DEFAULT, "mi_option_get"));
    const auto put = reinterpret_cast<SetOption>(::dlsym(RTLD_DEFAULT, "mi_option_set"));
    if (!get || !put)
        QSKIP("this build's allocator is not mimalloc");
    const long before = get(mi_option_decommit_delay);
    // A failed QCOMPARE returns early, and the guard still restores the option and the environment
    // for the next row.
    const auto restore = qScopeGuard([&] {
        put(mi_option_decommit_delay, before);
        if (!variable.isEmpty())
            qunsetenv(variable.constData());
    });
    // mimalloc's own default.
    put(mi_option_decommit_delay, 25);
    if (!variable.isEmpty())
        qputenv(variable.constData(), "25");

    QCOMPARE(AllocatorSettings::giveFreedMemoryBack(), set);
    // The return value and the option have to agree: true goes with 0, false with the untouched
    // 25.
    QCOMPARE(get(mi_option_decommit_delay), set ? 0L : 25L);
#else
    QSKIP("built without mimalloc's header");
#endif
}

template struct DravoTest::Registration<TestAllocatorSettings>;

#include "tst_allocatorsettings.moc"
