// What each program type answers the start light and clock: every program
// installs its own answers for its type code as the programs' library
// loads; a code with none (no program) answers the neutral ones, whose
// start search leaves out what it always did.

#include "testmain.h"
#include "programanswerlist.h"

#include "devices/startprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Annulled, skipped, absent and disqualified events.
constexpr qint64 START_SEARCH_EXCLUDED = 4228000;

// Collects the answers that differ from the neutral one given as the third argument, so a program
// with neutral answers gives an empty list. A switch that is on shows as its bare name, another
// answer as name=value; the list keeps the order of the add calls.
QStringList answersOf(const StartProgram &a)
{
    // A program without such a line may return null, which becomes the empty string here. The trim
    // drops blanks at both ends, so the rows compare the words and placeholders but not the
    // padding.
    const char *const line = a.falseStartLine();
    return DravoTest::ProgramAnswerList()
        .add("startSearchExcluded", a.startSearchExcluded(), START_SEARCH_EXCLUDED)
        .add("startsFromList", a.startsFromList(), false)
        .add("generatesOnlyInStartMode", a.generatesOnlyInStartMode(), false)
        .add("wakesWorkerForDueStarts", a.wakesWorkerForDueStarts(), false)
        .add("judgesLaneStarts", a.judgesLaneStarts(), false)
        .add("racesTwoTracks", a.racesTwoTracks(), false)
        .add("printsFalseStartBib", a.printsFalseStartBib(), false)
        .add("falseStartLine", line ? QString::fromLatin1(line).trimmed() : QString(), QString())
        .list();
}

} // namespace

class TestStartProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START) << QStringList{"startsFromList"};
        QTest::newRow("group start") << int(RunningRace::GROUP_START) << QStringList{"startsFromList"};
        // 4227488 is the neutral 4228000 less 512, so one bit is left out of the mask and the rest
        // is as in the neutral answer.
        QTest::newRow("parallel slalom")
            << int(RunningRace::PARALLEL_SLALOM)
            << QStringList{"startSearchExcluded=4227488", "racesTwoTracks", "printsFalseStartBib",
                           "falseStartLine=FALSE START %4.4s TRACK"};
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING) << QStringList{"startSearchExcluded=800"};
        QTest::newRow("swimming") << int(RunningRace::SWIMMING) << QStringList{"judgesLaneStarts"};
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"startSearchExcluded=4227488", "racesTwoTracks",
                                                   "falseStartLine=!!FALSE START %s!!"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE) << QStringList{"generatesOnlyInStartMode", "wakesWorkerForDueStarts"};
        // An empty list means neutral throughout. 42 stands in for a type code no row names, to
        // show that of() answers unknown codes too.
        for (const int type : {int(RunningRace::SIMPLE_STOPWATCH), int(RunningRace::TRAINING_LIGHT),
                               int(RunningRace::VINTAGE_CARS_TRAINING), RunningRace::NO_PROGRAM, 42})
            QTest::addRow("type %d", type) << type << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        // The lists are compared in order, so a row must name its answers in the order in which
        // answersOf adds them.
        QCOMPARE(answersOf(StartProgram::of(programType)), answers);
    }
};

template struct DravoTest::Registration<TestStartProgram>;

#include "tst_startprogram.moc"
