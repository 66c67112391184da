// The numbers the events model proposes: next challenge and aux values, the
// highest lap reached, the next bib to start and the passages of a channel,
// each under the run, bib and flag conditions that narrow it.

#include "testmain.h"

#include "timingfixture.h"

#include "dal/qxorm/eventsdal.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::TimingFixture;

namespace {
// Names the EventsDal method a data row calls, so that one table and one test function cover all
// five.
enum class Aggregate { ChallengeNumber, MaxAuxValue, MaxLogicalChannel, MaxBibNumberStarted, NumberOfPassages };
}
// QTest::addColumn and QFETCH need the type registered, and the macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(Aggregate)

class TestEventAggregates : public QObject
{
    Q_OBJECT

private slots:
    void aggregates_data();
    void aggregates();
};

// A run of 0 stands for every run, and masks of 0 narrow nothing. Most of the expected numbers are
// proposals, the highest value found plus one, so an empty set gives 1.
void TestEventAggregates::aggregates_data()
{
    QTest::addColumn<Aggregate>("aggregate");
    QTest::addColumn<int>("run");
    // The bib, or the channel for the passages.
    QTest::addColumn<int>("argument");
    QTest::addColumn<qint64>("nandbit");
    QTest::addColumn<qint64>("andbit");
    QTest::addColumn<int>("expected");

    QTest::newRow("challenge of run 1: Aux 4 + 1") << Aggregate::ChallengeNumber << 1 << 0 << 0LL << 0LL << 5;
    QTest::newRow("challenge of every run: Aux 7 + 1") << Aggregate::ChallengeNumber << 0 << 0 << 0LL << 0LL << 8;
    QTest::newRow("challenge of a run without events") << Aggregate::ChallengeNumber << 3 << 0 << 0LL << 0LL << 1;
    QTest::newRow("aux of bib 1") << Aggregate::MaxAuxValue << 1 << 1 << 0LL << 0LL << 5;
    QTest::newRow("aux of a bib without Aux") << Aggregate::MaxAuxValue << 1 << 2 << 0LL << 0LL << 1;
    QTest::newRow("aux of bib 0: every bib") << Aggregate::MaxAuxValue << 0 << 0 << 0LL << 0LL << 8;
    QTest::newRow("lap of bib 1: aux passage not counted") << Aggregate::MaxLogicalChannel << 1 << 1 << 0LL << 0LL << 1;
    // Bib 3 has only a start on channel 0 and a stop on 65535. Counting the stop would answer
    // 65535 in place of 0.
    QTest::newRow("lap of a finished bib: stop not counted") << Aggregate::MaxLogicalChannel << 1 << 3 << 0LL << 0LL << 0;
    QTest::newRow("lap of a bib without events") << Aggregate::MaxLogicalChannel << 1 << 99 << 0LL << 0LL << 0;
    // Bib 10 is the highest with a start in run 1, which gives 11. Bib 22 has a stop but no start,
    // so it must not push the answer to 23.
    QTest::newRow("next bib of run 1") << Aggregate::MaxBibNumberStarted << 1 << 0 << 0LL << 0LL << 11;
    QTest::newRow("next bib of run 2") << Aggregate::MaxBibNumberStarted << 2 << 0 << 0LL << 0LL << 7;
    QTest::newRow("next forerunner") << Aggregate::MaxBibNumberStarted << 0 << 0 << 0LL << 524288LL << 6;
    QTest::newRow("next bib without any start") << Aggregate::MaxBibNumberStarted << 3 << 0 << 0LL << 0LL << 1;
    // 65531 asks for every channel. The bibs are 1 to 7, 10 and 22, which makes 9; bib 0 is left
    // out.
    QTest::newRow("passages, every channel and run") << Aggregate::NumberOfPassages << 0 << 65531 << 0LL << 0LL << 9;
    QTest::newRow("passages at the stop, bib 0 left out") << Aggregate::NumberOfPassages << 0 << 65535 << 0LL << 0LL << 3;
    QTest::newRow("valid passages at the stop") << Aggregate::NumberOfPassages << 1 << 65535 << 32LL << 0LL << 2;
    QTest::newRow("passages of run 2") << Aggregate::NumberOfPassages << 2 << 65531 << 0LL << 0LL << 1;
    // The mask is 32 + 32768 + 524288 + 1048576. It takes out the annulled stop, the forerunner
    // start and the skipped start, which leaves bibs 1, 2, 3, 4, 10 and 22. Bib 2 stays through
    // its start, and bib 4 because its flag 128 is not in the mask.
    QTest::newRow("bib 1 counts once for three events") << Aggregate::NumberOfPassages << 1 << 65531 << 1605664LL
                                                        << 0LL << 6;
}

void TestEventAggregates::aggregates()
{
    QFETCH(Aggregate, aggregate);
    QFETCH(int, run);
    QFETCH(int, argument);
    QFETCH(qint64, nandbit);
    QFETCH(qint64, andbit);
    QFETCH(int, expected);
    TimingFixture fixture;
    const QVariant race = fixture.raceA();
    Dal_QxORM::EventsDal dal;
    switch (aggregate) {
    case Aggregate::ChallengeNumber:
        QCOMPARE(dal.getChallengeNumber(race, run, nandbit, andbit), expected);
        break;
    case Aggregate::MaxAuxValue:
        QCOMPARE(dal.getMaxAuxValue(race, run, argument, nandbit, andbit), expected);
        break;
    case Aggregate::MaxLogicalChannel:
        // This answer is optional, so the expected 0 is wrapped: an unset answer would fail, even
        // for the bib without events.
        QCOMPARE(dal.getMaxLogicalChannel(race, run, argument, nandbit, andbit), boost::optional<int>(expected));
        break;
    case Aggregate::MaxBibNumberStarted:
        QCOMPARE(dal.getMaxBibNumberStarted(race, run, nandbit, andbit), expected);
        break;
    case Aggregate::NumberOfPassages:
        QCOMPARE(dal.getNumberOfPassages(race, run, argument, nandbit, andbit), expected);
        break;
    }
}

template struct DravoTest::Registration<TestEventAggregates>;

#include "tst_eventaggregates.moc"
