// A show-jumping race made and timed through the real main window, keys
// only: a new race of the show-jumping configuration, its timing page from
// the menu, rider 12 typed into the bib field and called with F4, counted down
// by a lap impulse, started, given 4 faults with A and stopped (the printer
// gives the finish its STOP line); F4 confirms and the next rider is taken.
// The rows are read back from the race's events.

#include "appfixture.h"
#include "crossthreadspy.h"
#include "hubclient.h"
#include "operatorrace.h"
#include "printedtext.h"
#include "windowdriver.h"

#include "app/application.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 10000;
constexpr int RIDER = 12;
constexpr qint64 SECOND = 50000;

} // namespace

class TestShowJumpingWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_session = std::make_unique<UiTest::OperatorSession>(); }
    void cleanup() { m_session.reset(); }

    void riderTimedFromTheMenu();

private:
    void impulse(int type)
    {
        EventGenerator *generator = m_session->fixture().app().eventGenerator();
        generator->generateEvent(type, true);
        generator->generateEvent(type, false);
    }

    std::unique_ptr<UiTest::OperatorSession> m_session;
};

void TestShowJumpingWindow::riderTimedFromTheMenu()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    Application &app = m_session->fixture().app();
    run.createRace(QStringLiteral("Jumping"), QStringLiteral("Show"), QStringLiteral("SJ_SJ"));
    if (QTest::currentTestFailed())
        return;
    const QSharedPointer<RunningRace> race = app.getRunningRace();
    QVERIFY(race && race->prgShowJumping);
    PrgShowJumping &program = *race->prgShowJumping;
    program.isClockAdvise = false;
    program.isBreakLineAfterEvent = false;
    program.writeConcourseType(SJEnum::ONE_PHASE);
    program.startTime = 45;
    program.typeOfStop = 65535;
    program.setAvailablePenalty1(4);
    program.saveRunSettings(int(race->currentRun()), false);

    // A partner on the serial hub reads what the round sends.
    app.startDevices();
    const std::unique_ptr<QTcpSocket> partner = DravoTest::connectHubClient(*app.serial());
    QVERIFY(partner);

    run.openMenuEntry(Qt::Key_F7, "prgShowJumping");
    if (QTest::currentTestFailed())
        return;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(program.worker, WAIT_MS);
    ShowJumpingThread &worker = *program.worker;
    const auto settled = [&worker] { return worker.status == SJEnum::IDLE || worker.status == SJEnum::WAITING; };
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(settled(), WAIT_MS);

    // The digit opens the bib entry; the rest goes into the field.
    QQuickItem *bibField = window.item("txtBibNumber");
    QVERIFY(bibField);
    window.press(Qt::Key_1);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(bibField->property("isEditActive").toBool(), WAIT_MS);
    DRAVO_TRY_COMPARE(bibField->property("displayText").toString(), QStringLiteral("1"));
    window.press(Qt::Key_2);
    window.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(worker.bibNumber.load(), RIDER, WAIT_MS);
    DRAVO_TRY_COMPARE(int(worker.uiStatus), int(SJEnum::STATUS_DEFAULT));

    // The page may come with the first rider already called; else F4 calls.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(settled(), WAIT_MS);
    if (worker.status == SJEnum::IDLE)
        window.press(Qt::Key_F4);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(int(worker.status), int(SJEnum::WAITING), WAIT_MS);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_LAP14);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(int(worker.status), int(SJEnum::COUNTDOWN), WAIT_MS);
    run.passTime(SECOND);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_START);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(int(worker.status), int(SJEnum::HORSE_RUNNING), WAIT_MS);
    window.press(Qt::Key_A);
    EventsListModelEx &events = *race->eventsModel;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(PrgShowJumping::getPenalty(worker.getCurrentStartEvent()) == 4.0, WAIT_MS);
    run.passTime(60 * SECOND);
    // The worker prints on its own thread, and prints again after the test
    // has read its line (the confirmed result).
    DravoTest::CrossThreadSpy printed(app.printer(), &Printer::newText);
    impulse(EventGenerator::EVT_GEN_TYPE_RADIO_STOP);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(int(worker.status), int(SJEnum::HORSE_ARRIVED), WAIT_MS);
    // The finish's own line: its list number, run 1 and STOP.
    const QRegularExpression stopLine(QStringLiteral("#\\d+ +R1 .*STOP "));
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(UiTest::printedText(printed.calls()).contains(stopLine),
                                   qPrintable(UiTest::printedText(printed.calls())), WAIT_MS);

    const auto rows = [&events] {
        QStringList shown;
        Entities::EntityPtr<Entities::Event> event;
        for (int row = 0; events.getEventAtIndex(row, event); ++row)
            shown << QStringLiteral("%1/%2/%3/%4/%5")
                         .arg(event->getBibNumber())
                         .arg(event->getRun())
                         .arg(event->getLogicalChannel())
                         .arg(event->getFlag() & 0xF)
                         .arg(event->getPenalty().value_or(0));
        return shown;
    };
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList{"12/1/65524/8/0", "12/1/0/1/4", "12/1/65535/4/0"}), WAIT_MS);

    // F4 confirms the result; the next rider follows.
    window.press(Qt::Key_F4);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.status != SJEnum::HORSE_ARRIVED && worker.status != SJEnum::IDLE_AND_CONFIRM,
                             WAIT_MS);
    // The partner read rider 12's records, the first a new event.
    QByteArray received;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT((received += partner->readAll(), DravoTest::hubEventRecords(received).size() >= 3),
                             WAIT_MS);
    const QStringList records = DravoTest::hubEventRecords(received);
    QCOMPARE(records.first(), QStringLiteral("00012:0"));
    for (const QString &record : records)
        QVERIFY2(record.startsWith(QStringLiteral("00012:")), qPrintable(record));
}

template struct DravoTest::Registration<TestShowJumpingWindow>;

#include "tst_showjumpingwindow.moc"
