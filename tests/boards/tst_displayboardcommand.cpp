// The displayboard command record: its defaults, the copy that leaves the
// event behind, and the start-group rule applied when a command is queued.

#include "testmain.h"

#include "boards/displayboardcommand.h"
#include "entities/event.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestDisplayboardCommand : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copyLeavesTheEventBehind();
    void groupIndex_data();
    void groupIndex();
};

void TestDisplayboardCommand::defaults()
{
    const DisplayboardCommand command;
    // The channel and the board type start at 65531 and 255, not at 0, and the option flag starts
    // set. Code that fills in a command partly relies on these values.
    QCOMPARE(command.logicalChannel, 65531);
    QCOMPARE(command.displayboardType, 255);
    QVERIFY(command.optionFlag);
    QCOMPARE(command.displayMode, 0);
    QCOMPARE(command.code, 0);
    QCOMPARE(command.group, 0);
    QCOMPARE(command.run, 0);
    // The optional fields start empty, which is different from holding 0.
    QVERIFY(!command.bibNumber && !command.pauseTime && !command.groupIndex && !command.programValue1
            && !command.programValue2 && !command.firstTrackBib && !command.secondTrackBib && !command.programTime);
    QVERIFY(command.event.isNull());
}

void TestDisplayboardCommand::copyLeavesTheEventBehind()
{
    // Every field gets a value other than its default, so a field the copy forgets does not match
    // by chance.
    DisplayboardCommand queued;
    queued.bibNumber = 7u;
    queued.pauseTime = 300u;
    queued.groupIndex = 2u;
    queued.programValue1 = -1;
    queued.programValue2 = 2;
    queued.firstTrackBib = 64999u;
    queued.secondTrackBib = 12u;
    // 2 to the power of 40 does not fit into 32 bits, so a copy by way of an int would lose it.
    queued.programTime = qint64(1) << 40;
    queued.displayMode = 4;
    queued.displayboardType = 13;
    queued.group = 1;
    queued.code = 128;
    queued.run = 2;
    queued.logicalChannel = 65535;
    queued.optionFlag = false;
    queued.event = QSharedPointer<Wenlo::Vek3::Entities::Event>::create();

    const DisplayboardCommand copy(queued);
    // The two are equal although only one of them has an event, so the comparison leaves the event
    // out.
    QVERIFY(copy == queued);
    QVERIFY(copy.event.isNull());
    QCOMPARE(*copy.programTime, qint64(1) << 40);

    DisplayboardCommand assigned;
    // The target holds an event beforehand. The assignment must therefore clear it, and not merely
    // skip it.
    assigned.event = queued.event;
    assigned = queued;
    QVERIFY(assigned == queued);
    QVERIFY(assigned.event.isNull());

    // An emptied optional field is enough to make two commands unequal.
    assigned.programValue2 = boost::none;
    QVERIFY(assigned != queued);
}

void TestDisplayboardCommand::groupIndex_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<bool>("runHasGroups");
    QTest::addColumn<int>("expected"); // -1: none

    // The group is bib - 1, here 7 - 1 = 6. It cannot come from the look-up, which knows only bib
    // 21.
    QTest::newRow("show bib, group mode") << 37 << 7 << 4 << true << 6;
    QTest::newRow("show bib, no groups in the run") << 37 << 7 << 4 << false << -1;
    // Bib 0 has no group. Here bib - 1 would fall below zero in an unsigned number.
    QTest::newRow("bib 0") << 37 << 0 << 4 << true << -1;
    QTest::newRow("no bib") << 37 << -1 << 0 << true << -1;
    // Outside the group mode the index comes from the look-up, which gives 3 for bib 21.
    QTest::newRow("a time, looked up") << 131 << 21 << 0 << true << 3;
    QTest::newRow("running time, looked up") << 512 << 21 << 0 << true << 3;
    QTest::newRow("bib in no group") << 128 << 99 << 0 << true << -1;
    // Bib 21 would be found, so it is the code 64 that keeps the index empty.
    QTest::newRow("clear") << 64 << 21 << 0 << true << -1;
}

void TestDisplayboardCommand::groupIndex()
{
    QFETCH(int, code);
    QFETCH(int, bib);
    QFETCH(int, displayMode);
    QFETCH(bool, runHasGroups);
    QFETCH(int, expected);

    DisplayboardCommand command;
    command.code = code;
    command.run = 2;
    command.displayMode = displayMode;
    // A negative bib in the row leaves the optional field empty, which is not the same case as bib
    // 0.
    if (bib >= 0)
        command.bibNumber = uint(bib);
    DisplayboardCommand::StartGroups groups;
    // Answers yes for run 2 alone, the run of the command, so a question about another run would
    // find no groups.
    groups.existFor = [runHasGroups](int run) { return runHasGroups && run == 2; };
    groups.indexOf = [](uint bib, int) -> boost::optional<uint> {
        if (bib == 21)
            return 3u;
        return boost::none;
    };
    command.fillGroupIndex(groups);
    if (expected < 0)
        QVERIFY(!command.groupIndex);
    else
        QCOMPARE(command.groupIndex, boost::optional<uint>(uint(expected)));
}

#include "tst_displayboardcommand.moc"

template struct DravoTest::Registration<TestDisplayboardCommand>;
