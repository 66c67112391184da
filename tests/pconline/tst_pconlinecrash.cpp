// A PC-online race killed while an input it refused as a duplicate waits in
// its buffer again. The race runs in a child process (tests/pconline/child)
// whose worker stops for good right after it gave the input back; the kill
// comes once a confirmation asked for meanwhile would have been written. The
// input's journal row is unconfirmed then; opened again here in recovery, the
// race stores the input exactly once, without the refused bib, and confirms
// its row.

#include "testmain.h"
#include "trywait.h"

#include "pconlinefixture.h"
#include "waitfor.h"

#include "entities/vek3enum.h"
#include "models/eventflags.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr int WAIT_MS = 60000;
constexpr int REFUSED_BIB = 4;

QString childBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/tests/pconline_child");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pconline_child");
}

// The Flag of the journal's row; -1 when it has none.
qint64 journalFlag(const QString &journal, const QString &idEvent)
{
    qint64 flag = -1;
    const QString name = QStringLiteral("pconline-crash-journal");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(journal);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.prepare(QStringLiteral("SELECT Flag FROM RawEvents WHERE idRawEvent = :id"))) {
            query.bindValue(QStringLiteral(":id"), idEvent);
            if (query.exec() && query.next())
                flag = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return flag;
}

} // namespace

class TestPcOnlineCrash : public QObject
{
    Q_OBJECT

private slots:
    void rebufferedDuplicateIsStoredOnceAfterAKill();
};

void TestPcOnlineCrash::rebufferedDuplicateIsStoredOnceAfterAKill()
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(childBinary(), QStringList());
    QVERIFY2(child.waitForStarted(WAIT_MS), qPrintable(child.errorString()));
    // A failed check leaves no child behind.
    const auto ended = qScopeGuard([&] {
        child.kill();
        child.waitForFinished(WAIT_MS);
    });
    QStringList race;
    QString input;
    QStringList rebuffered;
    const bool told = DravoTest::waitFor(
        [&] {
            while (child.canReadLine()) {
                QStringList words = QString::fromUtf8(child.readLine()).trimmed().split(QLatin1Char(' '));
                const QString what = words.takeFirst();
                if (what == QStringLiteral("race"))
                    race = words;
                else if (what == QStringLiteral("input"))
                    input = words.value(0);
                else if (what == QStringLiteral("rebuffered"))
                    rebuffered = words;
            }
            return !input.isEmpty() && !rebuffered.isEmpty();
        },
        WAIT_MS);
    QVERIFY2(told, qPrintable(QStringLiteral("child state %1, exit code %2").arg(child.state()).arg(child.exitCode())));
    QCOMPARE(race.size(), 3);
    // Back in its buffer, alone, and still unconfirmed in the journal.
    QCOMPARE(rebuffered, QStringList{input});
    const qint64 journaled = journalFlag(race.at(2), input);
    QVERIFY(journaled >= 0);
    QCOMPARE(journaled & EventFlags::CONFIRMED, 0LL);
    child.kill();
    QVERIFY(child.waitForFinished(WAIT_MS));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    PcOnlineTest::Line line(QStringLiteral("PC_SA"), race.at(0), race.at(1));
    QVector<EventPtr> copies;
    const auto storedOnce = [&] {
        copies.clear();
        for (const EventPtr &event : line.stored()) {
            if (event->getidEvent().toString() == input)
                copies << event;
        }
        return !copies.isEmpty() && line.settled();
    };
    QVERIFY(DravoTest::waitFor(storedOnce, WAIT_MS));
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first()->getBibNumber(), 0);
    // The other station's start is the bib's only one in the run.
    int startsOfTheBib = 0;
    for (const EventPtr &event : line.stored()) {
        startsOfTheBib += event->getBibNumber() == REFUSED_BIB && event->getRun() == 1
                && event->getLogicalChannel() == Vek3Enum::QSTART ? 1 : 0;
    }
    QCOMPARE(startsOfTheBib, 1);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(journalFlag(race.at(2), input) & EventFlags::CONFIRMED, WAIT_MS);
}

template struct DravoTest::Registration<TestPcOnlineCrash>;

#include "tst_pconlinecrash.moc"
