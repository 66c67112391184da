// A single-start race timed end to end onto boards of six makers' layouts:
// the application offscreen with a temporary home, layouts 0, 259, 83, 222,
// 325 and 326 on board indexes 0 to 5, a start and a finish pressed on the
// timing lines through the event generator and the finish's bib typed on its
// field, the clock stepped for the running time's refreshes. A loopback client
// on the board port records every byte; each step's bytes must equal the
// step of endtoend.ops (written as the ops of layoutgoldens.h, trailers and
// checksums included).

#include "testmain.h"
#include "trywait.h"

#include "boardfixture.h"
#include "layoutgoldens.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QTcpSocket>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 TICKS_PER_SECOND = 50000;

// The steps of the transcript: "[name]" opens a step, the lines after it are
// its ops ("-" for none), '#' starts a comment line.
QMap<QString, QString> readTranscript(QString *error)
{
    QFile file(QFINDTESTDATA("endtoend.ops"));
    QMap<QString, QString> steps;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("endtoend.ops cannot be read");
        return steps;
    }
    QString step;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            step = line.mid(1, line.size() - 2);
            steps[step];
        } else if (line != QLatin1String("-")) {
            QString &ops = steps[step];
            ops += (ops.isEmpty() ? QString() : QStringLiteral("; ")) + line;
        }
    }
    return steps;
}

// The bytes the board link sends for ops; the records of what never reaches
// the wire (pages filed, timers armed) left out.
QByteArray wireBytes(const QString &ops, QString *error)
{
    QByteArray bytes;
    if (ops.isEmpty())
        return bytes;
    for (const LayoutGoldens::Item &item : LayoutGoldens::encodeOps(ops, 0, error)) {
        if (!item.startsWith('\0'))
            bytes += item;
    }
    return bytes;
}

} // namespace

class TestBoardsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startAndFinishReachEveryBoard();

private:
    // Waits for the step's bytes and compares them; what came beyond them is
    // kept for the next step.
    bool expectStep(const QString &step);

    QTcpSocket *m_client = nullptr;
    QByteArray m_received;
    QMap<QString, QString> m_steps;
};

void TestBoardsEndToEnd::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

bool TestBoardsEndToEnd::expectStep(const QString &step)
{
    QString error;
    const QByteArray expected = wireBytes(m_steps.value(step), &error);
    if (!error.isEmpty()) {
        qWarning("step %s: %s", qPrintable(step), qPrintable(error));
        return false;
    }
    (void)DravoTest::waitFor(
        [&] {
            m_received += m_client->readAll();
            return m_received.size() >= expected.size();
        },
        BoardsTest::WAIT_MS);
    const QByteArray got = m_received.left(expected.size());
    m_received.remove(0, got.size());
    if (got == expected)
        return true;
    qInfo("step %s\n expected %s\n received %s%s", qPrintable(step), qPrintable(LayoutGoldens::quoted(expected)),
             qPrintable(LayoutGoldens::quoted(got)), qPrintable(LayoutGoldens::quoted(m_received)));
    return false;
}

void TestBoardsEndToEnd::startAndFinishReachEveryBoard()
{
    QString error;
    m_steps = readTranscript(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    const qint64 t0 = clock.now();
    LineOptions options;
    options.bibs = {1};
    options.beforeOpening = [](Application &) { BoardsTest::useAnyFreeTcpPort(); };
    options.prepare = [](RunningRace &race) {
        race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
        race.physic2logic.insert(Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP);
        QVERIFY(race.displayboard.load()->setVisualizations({0, 259, 83, 222, 325, 326}, true));
    };
    StartLine line(options);
    QVERIFY(line.idle());
    // Every line settles, its queue empty too, before the client connects:
    // the finish line takes what the start line posted it while settling and
    // clears the boards, which is not the start's bytes.
    QVERIFY(line.settled());
    RunningDisplayboard &board = *line.open().race().displayboard.load();
    // The fixture starts the workers after the race opened; the application
    // starts them first, and the board takes their scheduler when it opens.
    board.useCyclicHandler(line.open().app().cyclicHandler());
    DRAVO_TRY_VERIFY(board.isCommandGroupIdle(0) && board.isCommandGroupIdle(1));
    QTcpSocket client;
    QVERIFY(BoardsTest::connectToBoard(board, client));
    m_client = &client;
    EventGenerator &generator = *line.open().app().eventGenerator();
    const auto press = [&](qint64 at, int type) {
        clock.advance(at - clock.now());
        generator.generateEvent(type, true);
        generator.generateEvent(type, false);
    };

    // The start: bib 1 runs on every board that shows a running time.
    press(t0 + TICKS_PER_SECOND, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_VERIFY(line.startOf(1, 1));
    QVERIFY(expectStep(QStringLiteral("start")));

    // Forty seconds on: the group's task (a period of a second, phased on the
    // start plus the tick delay) finds its phase, and runs once it is woken a
    // millisecond later.
    CyclicHandlerEx &handler = *line.open().app().cyclicHandler();
    const boost::optional<unsigned> slot = handler.cyclicEvent(RunningTimeRefresh::GROUP_0_TASK);
    QVERIFY(slot);
    clock.advance(40 * TICKS_PER_SECOND + FunctionDisplayboard::DEFAULT_TICK_DELAY
                  + FunctionDisplayboard::DEFAULT_TICK_DELAY / 2);
    DRAVO_TRY_COMPARE(handler.slotRecord(*slot).state, int(CyclicHandler::RUNNING));
    clock.advance(TICKS_PER_SECOND / 1000);
    QVERIFY(expectStep(QStringLiteral("refresh")));

    // The finish 41.10 s after the start, before the next refresh is due;
    // its bib typed.
    press(t0 + TICKS_PER_SECOND + 4110 * TICKS_PER_SECOND / 100, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    QVERIFY(expectStep(QStringLiteral("finish")));

    // The operator clears the boards: nothing else was sent in between.
    QMetaObject::invokeMethod(&board, "clear", Q_ARG(bool, true), Q_ARG(bool, false));
    QVERIFY(expectStep(QStringLiteral("clear")));
}

template struct DravoTest::Registration<TestBoardsEndToEnd>;

#include "tst_boardsendtoend.moc"
