// A PC-online bib-assignment race with the programs' own pauses at their
// full length: bibs 1 and 2 through the start and the finish line of the
// event generator, each passage stored, sent to the PC and the bib moved
// on; the race closed and opened again from its file keeps the passages and
// shows the bib it was left with.

#include "testmain.h"
#include "trywait.h"

#include "pconlinefixture.h"
#include "programpauses.h"

#include "app/application.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 SOURCE_FLAGS = 0x7;

// "bib/run:source flags" of each stored passage.
QStringList passages(PcOnlineTest::Line &line)
{
    QStringList shown;
    for (const EventPtr &event : line.stored())
        shown << QStringLiteral("%1/%2:%3")
                     .arg(event->getBibNumber())
                     .arg(event->getRun())
                     .arg(event->getFlag() & SOURCE_FLAGS);
    return shown;
}

} // namespace

class TestPcOnlineRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void twoAthletesClosedAndReopened();
};

void TestPcOnlineRealPauses::twoAthletesClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    // Outlives the race's threads, which read it.
    SteppedTickClock clock(QDateTime(QDate::currentDate(), QTime(10, 0)));
    PcOnlineTest::Line line(QStringLiteral("PC_BI"));
    QVERIFY(line.page());
    RunningRace &race = *line.open().race();
    // The generator's start and finish lines, without hold-off.
    for (const auto &input : {std::make_pair(int(EventGenerator::EVT_GEN_TYPE_START_LINE), Vek3Enum::QSTART),
                              std::make_pair(int(EventGenerator::EVT_GEN_TYPE_STOP_LINE), Vek3Enum::QSTOP)}) {
        race.physic2logic.insert(input.first, uint(input.second));
        race.holdoffTimes.insert(input.first, 0);
    }
    PrgPcOnline &program = line.program();
    program.setTimeToConfirm(0);
    program.setIsPrintTimeImmediately(false);
    program.setCheckEventExist(false);
    program.setBibMode(POEnum::BIB_MODE_INCREASE_BIB);
    QVERIFY(line.settled());

    // Bib 1 typed before each line; each passage moves the bib on.
    EventGenerator &generator = *line.open().app().eventGenerator();
    for (const int input :
         {int(EventGenerator::EVT_GEN_TYPE_START_LINE), int(EventGenerator::EVT_GEN_TYPE_STOP_LINE)}) {
        QMetaObject::invokeMethod(line.field("txtBibNumber"), "checkFocus");
        QVERIFY(line.type("txtBibNumber", QStringLiteral("1"), Qt::Key_Return));
        QVERIFY(line.settled());
        for (const quint32 bib : {1u, 2u}) {
            QCOMPARE(line.worker().currentBib(), boost::optional<quint32>(bib));
            const int before = line.stored().size();
            clock.advance(10 * SECOND);
            generator.generateEvent(input, true);
            generator.generateEvent(input, false);
            DRAVO_TRY_COMPARE_WITH_TIMEOUT(line.stored().size(), before + 1, PcOnlineTest::WAIT_MS);
            DRAVO_TRY_COMPARE_WITH_TIMEOUT(line.worker().currentBib(), boost::optional<quint32>(bib + 1),
                                           PcOnlineTest::WAIT_MS);
            QVERIFY(line.settled());
        }
    }
    const QStringList timed{"1/1:1", "2/1:1", "1/1:4", "2/1:4"};
    QCOMPARE(passages(line), timed);
    QVERIFY(line.hears(4));
    QCOMPARE(line.heard(), (QStringList{"00001:0", "00002:0", "00001:0", "00002:0"}));

    // Closed and opened again from its file: the passages kept, bib 3 shown.
    line.reopen();
    QVERIFY(line.page());
    QVERIFY(line.settled());
    QCOMPARE(passages(line), timed);
    QCOMPARE(line.worker().currentBib(), boost::optional<quint32>(3u));
    DRAVO_TRY_COMPARE(line.field("txtBibNumber")->property("text").toString(), QStringLiteral("3"));
}

template struct DravoTest::Registration<TestPcOnlineRealPauses>;

#include "tst_pconlinerealpauses.moc"
