// The show-jumping section of the configuration printout against its
// goldens: one phase, a barrage and two scores in full; then the rows each
// concourse type prints, the scoring table cases, the step of the time
// penalty (negative ones with one sign), the point accuracy words and the
// texts without a value. The penalty texts are the race's own formatter's.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

using Setup = std::function<void(RunningRace &, PrgShowJumping &)>;

} // namespace

// Needed so that addColumn and QFETCH can carry the std::function through QVariant. The macro must
// stand at global scope, after the type and outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestShowJumpingSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls init() before and cleanup() after every test function and every data row, so
    // no row sees the program settings of another.
    void init();
    void cleanup();
    void wholeSection_data();
    void wholeSection();
    void rows_data();
    void rows();
    void nothingWithoutShowJumping();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    QStringList print(const Setup &setup);
    std::unique_ptr<RaceTest::OpenRace> m_race;
    // Owned here, while the race holds plain pointers to it between init() and cleanup(). Those
    // pointers must be cleared before the program is freed.
    std::unique_ptr<PrgShowJumping> m_program;
};

void TestShowJumpingSection::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
}

void TestShowJumpingSection::cleanupTestCase()
{
    m_race.reset();
}

// A fresh program with its defaults: one phase, table "A", penalties.
void TestShowJumpingSection::init()
{
    m_program = std::make_unique<PrgShowJumping>(&race());
    // The race refers to the program in two ways, through this member and through lendProgram().
    // Both are set here, and both must be undone in cleanup().
    race().prgShowJumping = m_program.get();
    race().lendProgram(m_program.get());
    // Point display and point precision belong to the race, so a fresh program does not reset
    // them. Without these two lines a row that switches to PTS would affect the rows after it.
    race().setPenaltyPointVisualizationMode(Vek3Enum::PEN);
    race().setPointPrecision(Vek3Enum::POINT_PRECISION_UNIT);
}

void TestShowJumpingSection::cleanup()
{
    // Detach first, then free; in the reverse order the race would briefly hold pointers to a
    // deleted program.
    race().lendProgram(nullptr);
    race().prgShowJumping = nullptr;
    m_program.reset();
}

// Applies the row's changes on top of the defaults from init(), then records one printout of the
// section. The recorder ends with this call, so each result holds the pieces of a single printout.
QStringList TestShowJumpingSection::print(const Setup &setup)
{
    setup(race(), *m_program);
    PieceRecorder recorder(printer());
    printer().printConfigShowJumping();
    return recorder.pieces();
}

void TestShowJumpingSection::wholeSection_data()
{
    QTest::addColumn<Setup>("setup");
    // The two penalty columns hold numbers, not texts. wholeSection() formats them and puts them
    // in place of the golden's placeholders.
    QTest::addColumn<double>("penalty1");
    QTest::addColumn<double>("penalty2");
    QTest::addColumn<QString>("golden");

    // Steps count 50000 units to the second, so 212500 stands for 4.25 s.
    QTest::newRow("one phase, step 212,500") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.secondsForPoint = 212500;
    }) << 1.0 << 0.0 << "sj_one_phase";
    // The coefficients are 1.0 and 0.5, yet the expected penalties are -1.0 and -0.5, because
    // isSubtractPenaltyIfMaxTime turns the sign. The second step, 212499, lies one unit below 4.25
    // s and so exercises the last printed digit.
    QTest::newRow("barrage, points, race to point with disqualified, subtracted")
        << Setup([](RunningRace &race, PrgShowJumping &p) {
               race.setPenaltyPointVisualizationMode(Vek3Enum::PTS);
               // The cast allows a value outside the four precisions that rows_data() pairs with a
               // word.
               race.setPointPrecision(Vek3Enum::PointPrecision(5));
               p.concourseType = 3;
               p.isTakeDisqualified = true;
               p.isSubtractPenaltyIfMaxTime = true;
               p.coeffMaxTime = 1.0;
               p.coeffMaxTime2 = 0.5;
               p.secondsForPoint = 50000;
               p.secondsForPoint2 = 212499;
               p.typeOfStop = 0;
               p.typeOfStop1 = 65522;
               p.typeOfStart2 = 2;
               p.startTime2 = 1234;
           })
        << -1.0 << -0.5 << "sj_barrage";
    // Covers a lower-case table letter and a step of 0 in the first phase, next to 200000, which
    // is 4 s. No coefficient is set, so both penalties are those of the default 1.0.
    QTest::newRow("two scores, table a with points, steps 0 and 200,000")
        << Setup([](RunningRace &race, PrgShowJumping &p) {
               race.setPenaltyPointVisualizationMode(Vek3Enum::PTS);
               race.setPointPrecision(Vek3Enum::POINT_PRECISION_DEC);
               p.concourseType = 2;
               p.tableFISE = QStringLiteral("a");
               p.tableFISE2 = QStringLiteral("C");
               p.secondsForPoint = 0;
               p.secondsForPoint2 = 200000;
               p.phaseRankType = 4;
               p.typeOfStop1 = 0;
           })
        << 1.0 << 1.0 << "sj_two_scores";
}

void TestShowJumpingSection::wholeSection()
{
    QFETCH(Setup, setup);
    QFETCH(double, penalty1);
    QFETCH(double, penalty2);
    QFETCH(QString, golden);
    const QStringList pieces = print(setup);
    QStringList expected = goldenPieces(golden);
    // The penalty text comes from the same formatter the race uses, so the goldens need no change
    // when that format does. Lines without a placeholder stay as they are.
    expected.replaceInStrings(QStringLiteral("{penalty1}"), DateTime::displayPenalty(penalty1, Vek3Enum::QFMT_RUNNING));
    expected.replaceInStrings(QStringLiteral("{penalty2}"), DateTime::displayPenalty(penalty2, Vek3Enum::QFMT_RUNNING));
    // Compares the whole list, so an extra, missing or reordered piece fails as well as a wrong
    // text.
    QCOMPARE(pieces, expected);
}

// Each row looks for one exact piece in the section. A false row proves only that this exact text
// is absent, so it is of use only while the text matches what the printer would write.
void TestShowJumpingSection::rows_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("printed");

    // The inner lambda must take the type by value: it is stored in the row and runs in rows(),
    // after this function has returned.
    const auto concourse = [](int type) {
        return Setup([type](RunningRace &, PrgShowJumping &p) { p.concourseType = type; });
    };
    for (int type : {1, 2, 3})
        QTest::addRow("type %d has a second phase", type) << concourse(type) << "L|Phase 2:\\r\\n" << true;
    for (int type : {0, 4, 5})
        QTest::addRow("type %d has no second phase", type) << concourse(type) << "L|Phase 2:\\r\\n" << false;
    // The same three types as in the loop above, which have no second phase.
    for (int type : {0, 4, 5})
        QTest::addRow("type %d is single", type) << concourse(type) << "N|Concourse:\\r\\nSingle" << true;
    QTest::newRow("type 1") << concourse(1) << "N|Concourse:\\r\\n2, single score" << true;
    QTest::newRow("type 9") << concourse(9) << "N|Concourse:\\r\\nConsecutive Barrage" << true;
    QTest::newRow("type 4 adds no previous run") << concourse(4) << "L|Add previous run: No\\r\\n" << false;
    // Counterpart of the type 4 row with the same text. It shows that the line does appear in this
    // spelling, so its absence there is not a matter of wording.
    QTest::newRow("type 0 adds previous runs") << concourse(0) << "L|Add previous run: No\\r\\n" << true;
    QTest::newRow("type 2 has no phase-2 start signal") << concourse(2) << "L|Ph2 start sig.: START\\r\\n" << false;
    QTest::newRow("type 3, phase-2 start on the stop")
        << Setup([](RunningRace &, PrgShowJumping &p) {
               p.concourseType = 3;
               p.typeOfStart2 = 65535;
           })
        << "L|Ph2 start sig.: STOP\\r\\n" << true;
    QTest::newRow("type 3, phase-1 finish on the stop")
        << concourse(3) << "L|Ph1 finish sig.: STOP\\r\\n" << true;
    // 65522 is not the stop channel 65535 used for the phase-2 start above, but as a finish signal
    // it is printed with the same word.
    QTest::newRow("finish on the second start is STOP") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.typeOfStop = 65522;
    }) << "L|Finish signal: STOP\\r\\n" << true;
    QTest::newRow("table A, penalties") << Setup([](RunningRace &, PrgShowJumping &) {}) << "L|Table: A\\r\\n"
                                        << true;
    QTest::newRow("table A, points, two phases") << Setup([](RunningRace &race, PrgShowJumping &p) {
        race.setPenaltyPointVisualizationMode(Vek3Enum::PTS);
        p.concourseType = 1;
    }) << "L|Race to point\\r\\n" << true;
    QTest::newRow("step 4.25 after the maximum") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.secondsForPoint = 212500;
    }) << "L|Pen. T>Tmax {penalty} every 4.25 sec.\\r\\n" << true;
    // -212500 / 50000 = -4.25. The sign must appear once, before the whole seconds, and not again
    // before the decimals.
    QTest::newRow("negative step -4.25") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.secondsForPoint = -212500;
    }) << "L|Pen. T>Tmax {penalty} every -4.25 sec.\\r\\n" << true;
    // -25000 / 50000 = -0.50. The whole part is zero and cannot carry a sign, so a text built from
    // whole seconds and decimals would lose the minus.
    QTest::newRow("negative step -0.50") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.secondsForPoint = -25000;
    }) << "L|Pen. T>Tmax {penalty} every -0.50 sec.\\r\\n" << true;
    const QVector<QPair<int, QString>> words = {
        {50000, "Units"}, {5000, "Tenths"}, {500, "Cents"}, {50, "Thousandths"}};
    for (const auto &word : words) {
        // Copied into a local because the lambda outlives the list of words; it may not refer to
        // the loop's element.
        const int precision = word.first;
        QTest::addRow("point precision %d", precision)
            << Setup([precision](RunningRace &race, PrgShowJumping &) {
                   race.setPointPrecision(Vek3Enum::PointPrecision(precision));
               })
            << QStringLiteral("L|") + word.second << true;
    }
    // 9 has no text of its own. The line is still printed, with its label and nothing after the
    // space.
    QTest::newRow("add previous run without a text") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.addPreviousRuns = 9;
    }) << "L|Add previous run: \\r\\n" << true;
    QTest::newRow("ranking basis without a text") << Setup([](RunningRace &, PrgShowJumping &p) {
        p.concourseType = 2;
        p.phaseRankType = 9;
    }) << "L|Ranking based on: \\r\\n" << true;
}

void TestShowJumpingSection::rows()
{
    QFETCH(Setup, setup);
    QFETCH(QString, row);
    QFETCH(bool, printed);
    const QStringList pieces = print(setup);
    // The penalty of a coefficient of 1 as the race formats it.
    row.replace(QStringLiteral("{penalty}"), DateTime::displayPenalty(1.0, Vek3Enum::QFMT_RUNNING));
    // Comparing with the flag lets one check serve both kinds of row, present and absent. The
    // message lists all recorded pieces, as the row alone would not show what was printed instead.
    QVERIFY2(pieces.contains(row) == printed, qPrintable(row + QLatin1String(" in:\n") + pieces.join(QLatin1Char('\n'))));
}

void TestShowJumpingSection::nothingWithoutShowJumping()
{
    // init() has just lent a program, so both references are taken away again before printing.
    // cleanup() later finds them null and frees the program.
    race().prgShowJumping = nullptr;
    race().lendProgram(nullptr);
    PieceRecorder recorder(printer());
    printer().printConfigShowJumping();
    // The section must vanish entirely, without even a heading or an empty line.
    QCOMPARE(recorder.pieces(), QStringList());
}

template struct DravoTest::Registration<TestShowJumpingSection>;

#include "tst_showjumpingsection.moc"
