// Many crashes of one race: a child process times device inputs (a press and
// a release) and software events (physical channel 0) in turn, with a
// storing worker consuming them, and is killed (SIGKILL) soon after a random
// number of acknowledged inputs, again and again, each run recovering the
// race the last one left. At the end the race is recovered here. Every input
// the child had taken (its "sent" line) must be stored exactly once, with the
// channel it was given and without the journal's bit, and nothing that was
// not an input may be stored. The kill points come from a seed printed at the
// start; DRAVO_KILLS_SEED=<seed> repeats them.

#include "testmain.h"

#include "intakefixture.h"
#include "storingworker.h"

#include "app/application.h"
#include "entities/race.h"
#include "models/eventflags.h"
#include "intake/raweventslistmodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace Wenlo::Vek3;
using IntakeTest::EventList;
using IntakeTest::IntakeFixture;

namespace {

constexpr int WAIT_MS = 60000;
constexpr int KILLS = 50;
// Inputs acknowledged before a kill: 0 kills the child as soon as its race is open.
constexpr int MOST_INPUTS_PER_RUN = 6;
constexpr qint64 STEP = 50000;

QString childBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/tests/intake_child");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/intake_child");
}

// What one child said: its race, and the inputs it began and took.
struct ChildRun
{
    QString raceFile;
    QString idRace;
    QMap<qint64, uint> begun;
    QMap<qint64, uint> taken;
    qint64 lastTicks = 0;

    // false on a line it does not know.
    bool read(const QByteArray &line)
    {
        const QStringList words = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QStringLiteral("race")) {
            raceFile = words.at(1);
            idRace = words.at(2);
            return true;
        }
        if (words.size() != 3 || (words.at(0) != QStringLiteral("send") && words.at(0) != QStringLiteral("sent")))
            return false;
        const qint64 ticks = words.at(1).toLongLong();
        const uint logical = words.at(2).toUInt();
        (words.at(0) == QStringLiteral("send") ? begun : taken).insert(ticks, logical);
        lastTicks = qMax(lastTicks, ticks);
        return true;
    }
};

} // namespace

class TestIntakeKills : public QObject
{
    Q_OBJECT

private slots:
    void everyTakenInputIsStoredOnceAcrossManyKills();
};

void TestIntakeKills::everyTakenInputIsStoredOnceAcrossManyKills()
{
    {
        IntakeFixture fresh;
    }
    bool seeded = false;
    const quint32 seed = qEnvironmentVariable("DRAVO_KILLS_SEED").toUInt(&seeded);
    const quint32 used = seeded ? seed : QRandomGenerator::global()->generate();
    qInfo("kill points of seed %u (DRAVO_KILLS_SEED=%u repeats them)", used, used);
    QRandomGenerator random(used);
    ChildRun all;
    qint64 base = (UI::DateTime::getDateTime() / STEP + 1) * STEP;
    for (int kill = 0; kill < KILLS; ++kill) {
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--mixed"), QString::number(base)};
        if (!all.idRace.isEmpty())
            arguments << all.raceFile << all.idRace;
        child.start(childBinary(), arguments);
        QVERIFY2(child.waitForStarted(WAIT_MS), qPrintable(child.errorString()));
        const int inputs = int(random.bounded(MOST_INPUTS_PER_RUN + 1));
        ChildRun run;
        const auto readLines = [&] {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine();
                QVERIFY2(run.read(line), line.constData());
            }
        };
        QVERIFY(IntakeTest::waitFor(
            [&] {
                readLines();
                return !run.idRace.isEmpty() && run.taken.size() >= inputs;
            },
            WAIT_MS));
        child.kill();
        QVERIFY(child.waitForFinished(WAIT_MS));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        readLines();

        if (all.idRace.isEmpty()) {
            all.raceFile = run.raceFile;
            all.idRace = run.idRace;
        }
        QCOMPARE(run.idRace, all.idRace);
        all.begun.insert(run.begun);
        all.taken.insert(run.taken);
        base = qMax(base, run.lastTicks) + 10 * STEP;
    }
    QVERIFY(all.taken.size() > KILLS);

    IntakeFixture recovered(true);
    recovered.app().setRaceRecovery(true);
    recovered.startIntake();
    QVERIFY(recovered.openRace(all.raceFile, all.idRace));
    IntakeTest::StoringWorker worker(recovered.race()->eventsModel);
    worker.start();
    const auto settled = [] {
        for (const auto &row : IntakeFixture::journalRows()) {
            if (!(row->getFlag() & UI::EventFlags::CONFIRMED))
                return false;
        }
        return UI::RawEventsListModel::totalEventCount() == 0;
    };
    // What never settled: a row left unconfirmed, with the channel its input had.
    const auto unsettled = [&all] {
        QStringList rows;
        for (const auto &row : IntakeFixture::journalRows()) {
            if (!(row->getFlag() & UI::EventFlags::CONFIRMED) && row->getTicks())
                rows << QStringLiteral("%1 (physical %2, logical %3 given)")
                            .arg(*row->getTicks())
                            .arg(row->getPhysicalChannel())
                            .arg(all.begun.value(*row->getTicks()));
        }
        return QStringLiteral("%1 inputs buffered; unconfirmed rows: %2")
            .arg(UI::RawEventsListModel::totalEventCount())
            .arg(rows.mid(0, 5).join(QStringLiteral(", ")));
    };
    QVERIFY2(IntakeTest::waitFor(settled, WAIT_MS), qPrintable(unsettled()));
    worker.stop();

    QMap<qint64, int> storedAt;
    for (const auto &event : IntakeFixture::storedEvents(all.idRace)) {
        const qint64 ticks = event->getTicks_();
        QVERIFY2(all.begun.contains(ticks), qPrintable(QStringLiteral("stored, never input: %1").arg(ticks)));
        QCOMPARE(uint(event->getLogicalChannel()), all.begun.value(ticks));
        QCOMPARE(event->getFlag() & UI::EventFlags::CONFIRMED, 0LL);
        ++storedAt[ticks];
    }
    for (auto taken = all.taken.cbegin(); taken != all.taken.cend(); ++taken)
        QVERIFY2(storedAt.value(taken.key()) == 1,
                 qPrintable(QStringLiteral("input at %1 stored %2 times").arg(taken.key()).arg(storedAt.value(taken.key()))));
    for (auto stored = storedAt.cbegin(); stored != storedAt.cend(); ++stored)
        QVERIFY2(stored.value() == 1, qPrintable(QStringLiteral("input at %1 stored twice").arg(stored.key())));
}

template struct DravoTest::Registration<TestIntakeKills>;

#include "tst_intakekills.moc"
