#pragma once
// QTRY_VERIFY and QTRY_COMPARE look again only every 50 ms, so a wait that
// ends at once costs up to 50 ms. These wait for the condition itself
// (DravoTest::waitFor: events processed meanwhile, a look after each round)
// up to DravoTest::WAIT_TIMEOUT_MS unless given, and then check it as
// QVERIFY and QCOMPARE do.

#include "waitfor.h"

#include <QTest>

#define DRAVO_TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                   \
    do {                                                                                                               \
        (void)DravoTest::waitFor([&]() { return bool(expr); }, timeout);                                               \
        QVERIFY(expr);                                                                                                 \
    } while (false)

#define DRAVO_TRY_VERIFY(expr) DRAVO_TRY_VERIFY_WITH_TIMEOUT(expr, DravoTest::WAIT_TIMEOUT_MS)

#define DRAVO_TRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                         \
    do {                                                                                                               \
        (void)DravoTest::waitFor([&]() { return bool(expr); }, timeout);                                               \
        QVERIFY2(expr, message);                                                                                       \
    } while (false)

#define DRAVO_TRY_VERIFY2(expr, message) DRAVO_TRY_VERIFY2_WITH_TIMEOUT(expr, message, DravoTest::WAIT_TIMEOUT_MS)

#define DRAVO_TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                      \
    do {                                                                                                               \
        (void)DravoTest::waitFor([&]() { return bool((actual) == (expected)); }, timeout);                             \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

#define DRAVO_TRY_COMPARE(actual, expected) DRAVO_TRY_COMPARE_WITH_TIMEOUT(actual, expected, DravoTest::WAIT_TIMEOUT_MS)
