// A crash in the middle of a burst of inputs: a child process runs the
// intake with a storing worker and is killed (SIGKILL) once it has journaled
// a few hundred inputs; the race is then opened again in recovery. Every
// input the child journaled must end stored exactly once, whether the child
// had stored it, stored it without its confirmation, or not taken it yet;
// another race's rows stay as they were, and the recovery does not beep.

#include "testmain.h"
#include "trywait.h"

#include "intakefixture.h"
#include "storingworker.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "intake/handleevents.h"
#include "race/runningrace.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace Wenlo::Vek3;
using IntakeTest::EventList;
using IntakeTest::EventPtr;
using IntakeTest::IntakeFixture;

namespace {

constexpr int WAIT_MS = 60000;
constexpr int JOURNALED_BEFORE_KILL = 300;
const QString OTHER_RACE = QStringLiteral("0b7f3f5e-0000-4000-8000-0000000dead0");

QString childBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/tests/intake_child");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/intake_child");
}

QMap<QString, qlonglong> flagsOfRace(const EventList &rows, const QString &idRace)
{
    return IntakeTest::flagsOf(IntakeTest::rowsOf(rows, idRace));
}

} // namespace

class TestIntakeCrash : public QObject
{
    Q_OBJECT

private slots:
    void everyJournaledInputIsStoredOnceAfterAKill();
};

void TestIntakeCrash::everyJournaledInputIsStoredOnceAfterAKill()
{
    QMap<QString, qlonglong> otherRace;
    {
        IntakeFixture fresh;
        Biz::RawEventsBiz store;
        store.add(IntakeTest::journalRow(OTHER_RACE, 3, 1, 1000));
        store.add(IntakeTest::journalRow(OTHER_RACE, 3, 1 | UI::HandleEvents::CONFIRMED_FLAG, 1000));
        otherRace = flagsOfRace(store.list(false), OTHER_RACE);
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(childBinary(), QStringList());
    QVERIFY2(child.waitForStarted(WAIT_MS), qPrintable(child.errorString()));
    QVERIFY(IntakeTest::waitFor([&] { return child.canReadLine(); }, WAIT_MS));
    const QStringList opened = QString::fromUtf8(child.readLine()).trimmed().split(QLatin1Char(' '));
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.at(0), QStringLiteral("race"));
    const QString raceFile = opened.at(1);
    const QString idRace = opened.at(2);

    DRAVO_TRY_VERIFY_WITH_TIMEOUT(flagsOfRace(IntakeFixture::journalRows(), idRace).size() >= JOURNALED_BEFORE_KILL,
                             WAIT_MS);
    child.kill();
    QVERIFY(child.waitForFinished(WAIT_MS));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QMap<QString, qlonglong> journaled = flagsOfRace(IntakeFixture::journalRows(), idRace);
    int consumed = 0;
    for (const qlonglong flag : journaled)
        consumed += (flag & UI::HandleEvents::CONFIRMED_FLAG) ? 1 : 0;
    // The child consumed its first inputs and left the later ones waiting.
    QVERIFY(consumed > 0);
    QVERIFY(journaled.size() - consumed > 0);

    IntakeFixture recovered(true);
    recovered.app().setRaceRecovery(true);
    IntakeTest::BeepRecorder beeps(recovered.app());
    recovered.startIntake();
    QVERIFY(recovered.openRace(raceFile, idRace));
    IntakeTest::StoringWorker worker(recovered.race()->eventsModel);
    worker.start();
    const auto unconfirmed = [&] {
        int count = 0;
        for (const qlonglong flag : flagsOfRace(IntakeFixture::journalRows(), idRace))
            count += (flag & UI::HandleEvents::CONFIRMED_FLAG) ? 0 : 1;
        return count;
    };
    QVERIFY(IntakeTest::waitFor([&] { return unconfirmed() == 0; }, WAIT_MS));
    worker.stop();

    const EventList stored = IntakeFixture::storedEvents(idRace);
    QCOMPARE(IntakeTest::idsOf(stored).size(), stored.size());
    const QStringList journaledIds = journaled.keys();
    QCOMPARE(IntakeTest::idsOf(stored), QSet<QString>(journaledIds.begin(), journaledIds.end()));
    QCOMPARE(flagsOfRace(IntakeFixture::journalRows(), OTHER_RACE), otherRace);
    QCOMPARE(beeps.tones(), QVector<int>{});
}

template struct DravoTest::Registration<TestIntakeCrash>;

#include "tst_intakecrash.moc"
