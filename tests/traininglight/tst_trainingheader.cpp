// The training-light header a race prints when it opens: the configuration's
// name alone while configurations are not printed, else the training section,
// the net-times accuracy, the rounding and the main lines.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "programs/traininglight/prgtraininglight.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PrintoutsTest::goldenLine;
using PrintoutsTest::PieceRecorder;

// One TL_RA race serves the whole class, so a test changes the shared printer and race and
// cleanup() undoes it. The header is printed by direct calls, with a recorder that exists just for
// the test.
class TestTrainingHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_RA")); }
    void cleanup();
    void cleanupTestCase() { m_open.reset(); }

    void nameOnlyWithoutConfigurationPrinting();
    void accuracyAndRounding_data();
    void accuracyAndRounding();

private:
    Printer &printer() { return *m_open->app().printer(); }
    RunningRace &race() { return *m_open->race(); }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Runs after each test function and each data row, also after a failed one, so the printing switch
// and the rounding do not leak into the next.
void TestTrainingHeader::cleanup()
{
    printer().setIsPrintConfiguration(false);
    race().setTimeRounding(0);
}

void TestTrainingHeader::nameOnlyWithoutConfigurationPrinting()
{
    printer().setIsPrintConfiguration(false);
    PieceRecorder recorder(printer());
    race().prgTrainingLight->printHeader(true);
    QCOMPARE(recorder.pieces(),
             QStringList{goldenLine(Utils::getConfigurationName(QStringLiteral("TL_RA")) + QStringLiteral("\r\n"), true)});
    // Without the name: nothing at all.
    race().prgTrainingLight->printHeader(false);
    // The count is still the 1 of the first call.
    QCOMPARE(recorder.pieces().size(), 1);
}

void TestTrainingHeader::accuracyAndRounding_data()
{
    QTest::addColumn<qint64>("digit");
    QTest::addColumn<QString>("rounding");
    QTest::newRow("cut off") << qint64(0) << "Cut off approximation\r\n";
    QTest::newRow("digit 5") << qint64(5) << "Round up >=.5\r\n";
}

void TestTrainingHeader::accuracyAndRounding()
{
    QFETCH(qint64, digit);
    QFETCH(QString, rounding);

    printer().setIsPrintConfiguration(true);
    race().setTimeRounding(digit);
    PieceRecorder recorder(printer());
    race().prgTrainingLight->printHeader(false);
    const QStringList pieces = recorder.pieces();
    // The accuracy title is the anchor: the next lines are found relative to it, whatever the
    // length of the section before. A missing title gives -1 and stops the test.
    const int accuracy = pieces.indexOf(goldenLine(QStringLiteral("Net times accuracy:\r\n"), false));
    QVERIFY2(accuracy >= 0, qPrintable(pieces.join(QLatin1Char('\n'))));
    // The race's hundredths, then the rounding, then the main lines.
    QCOMPARE(pieces.value(accuracy + 1), goldenLine(QStringLiteral("1/100s\r\n"), false));
    QCOMPARE(pieces.value(accuracy + 2), goldenLine(rounding, false));
    // Something has to follow the rounding; its text is not checked.
    QVERIFY(pieces.size() > accuracy + 3);
    // The training section comes first: its confirm times.
    QVERIFY(pieces.indexOf(goldenLine(QStringLiteral("Start Confirm Time[s]:6\r\n"), false)) >= 0);
    // A missing line has index -1, which is also below accuracy, hence the check for >= 0 before.
    // The 6 is 300000 ticks at 50000 a second.
    QVERIFY(pieces.indexOf(goldenLine(QStringLiteral("Start Confirm Time[s]:6\r\n"), false)) < accuracy);
}

template struct DravoTest::Registration<TestTrainingHeader>;

#include "tst_trainingheader.moc"
