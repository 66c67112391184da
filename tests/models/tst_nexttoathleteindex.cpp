// The next-to rows by athlete: what a partial cycle reads instead of every
// row. It must answer as a scan of the rows would, also for an entry edited
// or passed since it was noted.

#include "testmain.h"

#include "entities/nextto.h"
#include "models/nexttoathleteindex.h"
#include "models/nexttoslistmodelex.h"

#include <QtTest>

#include <algorithm>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using NextToPtr = NextToAthleteIndex::NextToPtr;
using NextToList = NextToAthleteIndex::NextToList;
using Athlete = NextToAthleteIndex::Athlete;

NextToPtr entry(qint64 bib, qint64 run, bool passed = false)
{
    static int count = 0;
    auto made = NextToPtr::create(QString::number(++count));
    made->setBibNumber(bib);
    made->setRun(run);
    if (passed)
        made->setFlag(boost::optional<qint64>(NextTosListModelEx::PASSED_BIT));
    return made;
}

QList<qint64> bibsOf(const NextToList &entries)
{
    QList<qint64> bibs;
    for (const NextToPtr &found : entries)
        bibs << found->getBibNumber();
    std::sort(bibs.begin(), bibs.end());
    return bibs;
}

} // namespace

class TestNextToAthleteIndex : public QObject
{
    Q_OBJECT

private slots:
    void findsAnAthletesRowsAndTheOthersPending();
    void followsEditsAndRemovals();
};

void TestNextToAthleteIndex::findsAnAthletesRowsAndTheOthersPending()
{
    NextToAthleteIndex index;
    const NextToPtr startOf4 = entry(4, 1, true);
    const NextToPtr stopOf4 = entry(4, 1);
    const NextToPtr stopOf4Run2 = entry(4, 2);
    const NextToPtr passedOf7 = entry(7, 1, true);
    index.rebuild({startOf4, passedOf7, stopOf4, stopOf4Run2});

    const QSet<Athlete> only4{{4, 1}};
    QCOMPARE(index.entriesOf(only4).size(), 2);
    QVERIFY(index.entriesOf(only4).contains(stopOf4));
    QVERIFY(index.entriesOf(only4).contains(startOf4));
    // Bib 4 of run 2 is another athlete, still pending.
    QVERIFY(index.anyPendingBeside(only4));
    QVERIFY(!index.anyPendingBeside({{4, 1}, {4, 2}}));
    // A passed row of another athlete keeps nobody expected.
    QVERIFY(index.entriesOf({{7, 1}}).contains(passedOf7));
}

void TestNextToAthleteIndex::followsEditsAndRemovals()
{
    NextToAthleteIndex index;
    const NextToPtr a = entry(1, 1);
    const NextToPtr b = entry(2, 1);
    const NextToPtr c = entry(3, 1);
    index.rebuild({a, b, c});

    // Passed since it was noted, and not told: met and dropped.
    b->setFlag(boost::optional<qint64>(NextTosListModelEx::PASSED_BIT));
    c->setFlag(boost::optional<qint64>(NextTosListModelEx::PASSED_BIT));
    QVERIFY(!index.anyPendingBeside({{1, 1}}));
    QVERIFY(index.anyPendingBeside({{2, 1}}));

    // Edited and not told yet: counted where it is now, not where it was.
    c->setBibNumber(1);
    QCOMPARE(bibsOf(index.entriesOf({{1, 1}})), QList<qint64>({1}));
    QCOMPARE(bibsOf(index.entriesOf({{1, 1}, {3, 1}})), QList<qint64>({1, 1}));
    QVERIFY(index.entriesOf({{3, 1}}).isEmpty());
    // Told: found under its new athlete.
    index.note(c);
    QCOMPARE(bibsOf(index.entriesOf({{1, 1}})), QList<qint64>({1, 1}));

    // Pending again once told; gone once forgotten; noted twice counts once.
    b->setFlag(boost::optional<qint64>(0));
    index.note(b);
    index.note(b);
    QVERIFY(index.anyPendingBeside({{1, 1}}));
    QCOMPARE(index.entriesOf({{2, 1}}).size(), 1);
    index.forget(b.data());
    QVERIFY(index.entriesOf({{2, 1}}).isEmpty());
    QVERIFY(!index.anyPendingBeside({{1, 1}}));
}

template struct DravoTest::Registration<TestNextToAthleteIndex>;

#include "tst_nexttoathleteindex.moc"
