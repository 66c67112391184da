// What each program type answers the serial link: every program installs
// its own answers for its type code as the programs' library loads; a code
// with none (no program, a code out of range) answers the neutral ones,
// whose event flags are the link's long-standing masks.

#include "testmain.h"
#include "programanswerlist.h"

#include "links/serialprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The masks a program without answers of its own uses, as the link has
// always written them.
constexpr qint64 COMPUTED_TIMES_EXCLUDED = 4228000;
// One more than COMPUTED_TIMES_EXCLUDED: the same mask with the lowest bit set as well.
constexpr qint64 WHOLE_RUN_EXCLUDED = 4228001;
// Holds all the bits of COMPUTED_TIMES_EXCLUDED and three more: 4752312 is 4228000 + 524288 + 16 +
// 8.
constexpr qint64 OFFLINE_EXCLUDED = 4752312;
// The narrowest of the four masks: 4227104 is 4228000 without the bits 512, 256 and 128.
constexpr qint64 MARKED_EXCLUDED = 4227104;

// Reduces a program's answers to those that differ from the neutral ones, so a row below names
// only what is special about its type. A number is spelled name=value, a true boolean by its name
// alone, a false one with an exclamation mark in front.
QStringList answersOf(const SerialProgram &a)
{
    // The booleans are held against the answers of NO_PROGRAM itself, except sendsTotalTimes and
    // lettersSkipsAndNoShows, whose neutral answer is fixed here as true. The masks and the letter
    // are held against fixed values too.
    const SerialProgram &n = SerialProgram::of(RunningRace::NO_PROGRAM);
    // The order of these calls is the order of the resulting list, and the rows spell their
    // answers in that same order. The neutral letter is a string of one NUL character, not an
    // empty string.
    return DravoTest::ProgramAnswerList()
        .add("programLetter", QString(QChar::fromLatin1(a.programLetter())), QString(QChar::fromLatin1('\0')))
        .add("computedTimesExcluded", a.computedTimesExcluded(), COMPUTED_TIMES_EXCLUDED)
        .add("wholeRunExcluded", a.wholeRunExcluded(), WHOLE_RUN_EXCLUDED)
        .add("offlineExcluded", a.offlineExcluded(), OFFLINE_EXCLUDED)
        .add("markedExcluded", a.markedExcluded(), MARKED_EXCLUDED)
        .add("timesDownloadExcluded", a.timesDownloadExcluded(), qint64(0))
        .add("runningStopExcluded", a.runningStopExcluded(), qint64(0))
        .add("timesDownloadTaken", a.timesDownloadTaken(), qint64(0))
        .add("neverSentFlags", a.neverSentFlags(), qint64(0))
        .add("timesLeaveOut", a.timesLeaveOut(), qint64(0))
        .add("sendsBibsOnlyWhenTold", a.sendsBibsOnlyWhenTold(), n.sendsBibsOnlyWhenTold())
        .add("numbersRecordsByRow", a.numbersRecordsByRow(), n.numbersRecordsByRow())
        .add("numbersRecordsByOwnNumber", a.numbersRecordsByOwnNumber(), n.numbersRecordsByOwnNumber())
        .add("sendsOwnTimeAsRunTime", a.sendsOwnTimeAsRunTime(), n.sendsOwnTimeAsRunTime())
        .add("groupFieldIsLane", a.groupFieldIsLane(), n.groupFieldIsLane())
        .add("namesTrack", a.namesTrack(), n.namesTrack())
        .add("sendsResultLinesOnlyForced", a.sendsResultLinesOnlyForced(), n.sendsResultLinesOnlyForced())
        .add("sendsTotalTimes", a.sendsTotalTimes(), true)
        .add("timesFromFigures", a.timesFromFigures(), n.timesFromFigures())
        .add("lettersSkipsAndNoShows", a.lettersSkipsAndNoShows(), true)
        .add("answersGroupQueries", a.answersGroupQueries(), n.answersGroupQueries())
        .add("queriesIgnoreGroups", a.queriesIgnoreGroups(), n.queriesIgnoreGroups())
        .add("queriesPassEmptyLanes", a.queriesPassEmptyLanes(), n.queriesPassEmptyLanes())
        .add("uploadsHeats", a.uploadsHeats(), n.uploadsHeats())
        .add("startsFromList", a.startsFromList(), n.startsFromList())
        .add("takesHandheldBibs", a.takesHandheldBibs(), n.takesHandheldBibs())
        .list();
}

} // namespace

class TestSerialProgram : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this function by its _data suffix and runs answersOfEachProgramType once for
    // each row made here.
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        // The cast gives the cell exactly the type of the int column, which QFETCH insists on.
        QTest::newRow("single start") << int(RunningRace::SINGLE_START)
                                      << QStringList{"startsFromList", "takesHandheldBibs"};
        QTest::newRow("group start") << int(RunningRace::GROUP_START)
                                     << QStringList{"answersGroupQueries", "startsFromList"};
        // Its whole-run mask is not the neutral one with bits added: 4228024 is 4228000 + 16 + 8,
        // so the lowest bit of 4228001 is gone.
        QTest::newRow("simple stopwatch")
            << int(RunningRace::SIMPLE_STOPWATCH)
            << QStringList{"wholeRunExcluded=4228024", "timesDownloadTaken=536870912", "numbersRecordsByOwnNumber",
                           "!sendsTotalTimes"};
        // 4227488 is the neutral 4228000 without the bit 512; the dual timer below expects the
        // same two answers.
        QTest::newRow("parallel slalom") << int(RunningRace::PARALLEL_SLALOM)
                                         << QStringList{"computedTimesExcluded=4227488", "namesTrack"};
        // All four neutral masks are replaced here. The offline mask 525096 is the whole-run mask
        // 525097 without its lowest bit.
        QTest::newRow("show jumping")
            << int(RunningRace::SHOW_JUMPING)
            << QStringList{"computedTimesExcluded=800",   "wholeRunExcluded=525097", "offlineExcluded=525096",
                           "markedExcluded=40",           "timesDownloadExcluded=272", "runningStopExcluded=528",
                           "timesFromFigures",            "!lettersSkipsAndNoShows", "takesHandheldBibs"};
        // The value of timesLeaveOut, 33554432, is also part of the three masks: offline is
        // 33554432 + 4752312 and marked is 33554432 + 4227104, both on top of the neutral mask.
        QTest::newRow("swimming")
            << int(RunningRace::SWIMMING)
            << QStringList{"wholeRunExcluded=38306737", "offlineExcluded=38306744", "markedExcluded=37781536",
                           "timesLeaveOut=33554432",    "groupFieldIsLane",          "sendsResultLinesOnlyForced",
                           "!sendsTotalTimes",          "queriesPassEmptyLanes",     "uploadsHeats"};
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"computedTimesExcluded=4227488", "namesTrack"};
        // The whole-run mask is the neutral 4228001 plus 67108864, the value of neverSentFlags.
        // The offline mask has that bit too, but lacks the neutral bit 32: 4752312 - 32 + 67108864
        // is 71861144.
        QTest::newRow("pc online")
            << int(RunningRace::PC_ONLINE)
            << QStringList{"wholeRunExcluded=71336865", "offlineExcluded=71861144", "neverSentFlags=67108864",
                           "sendsBibsOnlyWhenTold",     "numbersRecordsByRow",     "sendsOwnTimeAsRunTime",
                           "queriesIgnoreGroups"};
        QTest::newRow("training light") << int(RunningRace::TRAINING_LIGHT) << QStringList{"programLetter=A"};
        QTest::newRow("vintage cars training") << int(RunningRace::VINTAGE_CARS_TRAINING)
                                               << QStringList{"programLetter=B"};
        QTest::newRow("no program") << RunningRace::NO_PROGRAM << QStringList();
        QTest::newRow("unknown code") << 42 << QStringList();
        // The lookup has to take codes on both sides of its range: this one and 4096 must give the
        // neutral answers, seen here as an empty list.
        QTest::newRow("negative code") << -1 << QStringList();
        QTest::newRow("code above the table") << 4096 << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        // The lists are compared element by element, so an answer that is missing, additional or
        // out of order fails the row.
        QCOMPARE(answersOf(SerialProgram::of(programType)), answers);
    }
};

template struct DravoTest::Registration<TestSerialProgram>;

#include "tst_serialprogram.moc"
