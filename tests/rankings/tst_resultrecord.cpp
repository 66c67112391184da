// The result row record itself: its defaults, the reset that keeps Slot18,
// and the inequality that leaves Slot18 out and tells events apart by the
// object they point to.

#include "testmain.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/result.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using UI::Result;
using UI::Vek3Enum;
using EventPtr = Result::EventPtr;

namespace {

// Each call makes a new object, even for the same ticks. Two events made this way hold equal data
// and still count as different, which eventsCompareByObject relies on.
EventPtr eventAt(qint64 ticks)
{
    EventPtr event(new Entities::Event);
    event->setTicks(boost::optional<qint64>(ticks));
    event->setBibNumber(7);
    return event;
}

// Every member of the row set to a value other than its default.
Result filledRow()
{
    // A member added to Result needs a value here as well, otherwise the reset test cannot tell
    // whether it was cleared.
    Result r;
    r.Index = 3;
    r.idEvent = QStringLiteral("0f5e");
    r.BibNumber = 7;
    r.Run = 2;
    r.LogicalChannel = Vek3Enum::QSTOP;
    r.PhysicalChannel = 3;
    r.LapNumber = 4;
    r.Lane = 5;
    r.Flag = Vek3Enum::QRANK_SQ;
    r.Aux = 1;
    r.Aux2 = 2;
    r.BestRun = 1;
    r.Group = 2;
    r.TotalPenalty = 4.0;
    r.EventPenalty = 4.0;
    r.AvgPenalty = 2.0;
    r.PhasePenalty = 4.0;
    r.FinalPenalty = 8.0;
    r.PhaseTimePenalty = 1.0;
    r.FinalTimePenalty = 2.0;
    r.RunTime = 100;
    r.RankingRunTime = 101;
    r.LapTime = 50;
    r.TotalPenaltyTime = 300;
    r.TotalTime = 200;
    r.BaseTime = 100;
    r.AuxTime = 7;
    r.AuxTime2 = 8;
    r.EventRadioSpeed = 9;
    r.Gap = 10;
    r.TimeCorrection = 11;
    // This is the value that has to survive the reset.
    r.Slot18 = 12;
    r.Rank = 1;
    r.RadioSpeed = 33.5;
    r.Slot21 = 31.0;
    r.AverageSpeed = 30.0;
    r.AverageSpeedStSp = 29.0;
    r.PreviousFlag = 64;
    r.Phase1Time = 60;
    r.Phase1TotalPenalty = 6.0;
    r.Phase1Penalty = 4.0;
    r.Phase1TimePenalty = 2.0;
    r.Phase1TimeCorrection = 5;
    // The events are new on each call, so two filled rows are unequal. Tests that need an equal
    // pair copy one row instead.
    r.event = eventAt(30);
    r.startEvent = eventAt(0);
    r.secondStartEvent = eventAt(10);
    return r;
}

using Change = std::function<void(Result &)>;

} // namespace

// Makes the function type known to QVariant, so that the data table can hold one change per row
// and QFETCH can take it out. The macro specialises a template and must stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Change)

class TestResultRecord : public QObject
{
    Q_OBJECT

private slots:
    void freshRowHasTheDefaults();
    void resetKeepsOnlySlot18();
    void everyMemberButSlot18Counts_data();
    void everyMemberButSlot18Counts();
    void eventsCompareByObject();
};

void TestResultRecord::freshRowHasTheDefaults()
{
    const Result r;
    QCOMPARE(r.Index, 0);
    // The key has to be null, which is stricter than empty.
    QVERIFY(r.idEvent.isNull());
    QCOMPARE(r.BibNumber, 0u);
    QCOMPARE(r.Run, 0u);
    // The two channels do not start at zero, so a row filled with zeros is not a fresh row.
    QCOMPARE(r.LogicalChannel, 0xFFFBu);
    QCOMPARE(r.PhysicalChannel, 0xFFFFu);
    QCOMPARE(r.Flag, quint64(0));
    // On an optional, the ! asks whether a value is absent. A member that holds 0 would fail here,
    // which keeps "no value" apart from zero.
    QVERIFY(!r.Aux && !r.Aux2 && !r.BestRun && !r.Group);
    QVERIFY(!r.TotalPenalty && !r.EventPenalty && !r.AvgPenalty && !r.PhasePenalty && !r.FinalPenalty
            && !r.PhaseTimePenalty && !r.FinalTimePenalty);
    QVERIFY(!r.RunTime && !r.RankingRunTime && !r.LapTime && !r.TotalPenaltyTime && !r.TotalTime && !r.BaseTime
            && !r.AuxTime && !r.AuxTime2 && !r.EventRadioSpeed && !r.Gap && !r.TimeCorrection && !r.Slot18
            && !r.Rank);
    QVERIFY(!r.RadioSpeed && !r.Slot21 && !r.AverageSpeed && !r.AverageSpeedStSp && !r.PreviousFlag);
    QVERIFY(!r.Phase1Time && !r.Phase1TotalPenalty && !r.Phase1Penalty && !r.Phase1TimePenalty
            && !r.Phase1TimeCorrection);
    QVERIFY(r.event.isNull() && r.startEvent.isNull() && r.secondStartEvent.isNull());
}

void TestResultRecord::resetKeepsOnlySlot18()
{
    Result r = filledRow();
    r.reset();
    // Slot18 needs this check of its own: the comparison below leaves it out and would not notice
    // if it were lost.
    QCOMPARE(r.Slot18, boost::optional<qint64>(12));
    // Slot18 is left out of the comparison, so a reset row equals a new one.
    QVERIFY(r == Result());
    QVERIFY(r.event.isNull() && r.startEvent.isNull() && r.secondStartEvent.isNull());
}

void TestResultRecord::everyMemberButSlot18Counts_data()
{
    // Each change touches one member of a copied row, so an unequal result can be put down to that
    // member.
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("equal");

    QTest::newRow("Slot18 alone") << Change([](Result &r) { r.Slot18 = 99; }) << true;
    // Neither another value nor a missing one in Slot18 makes two rows differ.
    QTest::newRow("Slot18 absent") << Change([](Result &r) { r.Slot18 = boost::none; }) << true;
    QTest::newRow("Index") << Change([](Result &r) { r.Index = 4; }) << false;
    QTest::newRow("idEvent") << Change([](Result &r) { r.idEvent = QStringLiteral("1a2b"); }) << false;
    QTest::newRow("Flag") << Change([](Result &r) { r.Flag = 0; }) << false;
    // Going from a value to no value is a difference too, not just going from one value to
    // another.
    QTest::newRow("Group absent") << Change([](Result &r) { r.Group = boost::none; }) << false;
    QTest::newRow("FinalPenalty") << Change([](Result &r) { r.FinalPenalty = 8.5; }) << false;
    QTest::newRow("TotalPenaltyTime") << Change([](Result &r) { r.TotalPenaltyTime = 301; }) << false;
    QTest::newRow("TotalTime") << Change([](Result &r) { r.TotalTime = 201; }) << false;
    QTest::newRow("EventRadioSpeed") << Change([](Result &r) { r.EventRadioSpeed = boost::none; }) << false;
    QTest::newRow("Rank") << Change([](Result &r) { r.Rank = 2; }) << false;
    QTest::newRow("Slot21") << Change([](Result &r) { r.Slot21 = 31.5; }) << false;
    QTest::newRow("PreviousFlag") << Change([](Result &r) { r.PreviousFlag = 0; }) << false;
    QTest::newRow("Phase1TimeCorrection") << Change([](Result &r) { r.Phase1TimeCorrection = 6; }) << false;
    // A cleared pointer against a set one also makes the rows unequal.
    QTest::newRow("secondStartEvent") << Change([](Result &r) { r.secondStartEvent.reset(); }) << false;
}

void TestResultRecord::everyMemberButSlot18Counts()
{
    QFETCH(Change, change);
    QFETCH(bool, equal);
    const Result a = filledRow();
    // The copy shares its event pointers with the original. The pair must start out equal, or a
    // later inequality would prove nothing about the change.
    Result b = a;
    QVERIFY(a == b);
    change(b);
    QCOMPARE(a == b, equal);
    // Both operators are checked, so that they cannot drift apart.
    QCOMPARE(a != b, !equal);
}

void TestResultRecord::eventsCompareByObject()
{
    const Result a = filledRow();
    Result b = a;
    // Equal data, another object.
    b.event = eventAt(30);
    QVERIFY(a != b);
    // Taking back the very same object restores equality, so nothing but the pointer made the
    // difference.
    b.event = a.event;
    QVERIFY(a == b);
    // The start event follows the same rule: ticks 0 on both sides, but another object.
    b.startEvent = eventAt(0);
    QVERIFY(a != b);
}

template struct DravoTest::Registration<TestResultRecord>;

#include "tst_resultrecord.moc"
