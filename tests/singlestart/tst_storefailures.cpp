// Start impulses on a race file that cannot store them: a trigger that
// refuses every new event (as a newer program's NOT NULL column does), or a
// full disk under every database file. The race runs in a child process
// (tests/singlestart/child), so a crash fails the test and not the run: the
// child must stay up, tell the operator once, leave both impulses
// unconfirmed in the journal, and store each once after the fault is gone:
// as soon as a full disk takes writes again, and at the race's next opening
// for a file whose own rule refused them.

#include "testmain.h"
#include "trywait.h"

#include "intake/handleevents.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <optional>

namespace {

constexpr int WAIT_MS = 60000;
constexpr int IMPULSES = 2;
constexpr qint64 CONFIRMED = Wenlo::Vek3::UI::HandleEvents::CONFIRMED_FLAG;
constexpr qint64 START_CHANNEL = 0;

QString childBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/tests/singlestart_child");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/singlestart_child");
}

// id -> Flag of the rows sql selects, for the race bound as :race.
QMap<QString, qint64> readRows(const QString &file, const QString &sql, const QString &idRace)
{
    QMap<QString, qint64> rows;
    const QString name = QStringLiteral("store-failures-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.prepare(sql)) {
            query.bindValue(QStringLiteral(":race"), idRace);
            if (query.exec()) {
                while (query.next())
                    rows.insert(query.value(0).toString(), query.value(1).toLongLong());
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

int count(const QMap<QString, qint64> &rows, qint64 flag, bool set)
{
    int matching = 0;
    for (const qint64 flags : rows)
        matching += bool(flags & flag) == set ? 1 : 0;
    return matching;
}

class Child
{
public:
    explicit Child(const QString &fault)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(childBinary(), {fault});
        m_process.waitForStarted(WAIT_MS);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WAIT_MS);
        }
    }

    // The rest of the child's next answer after its tag; none when none came.
    std::optional<QString> answer(const QString &tag)
    {
        const QString prefix = QStringLiteral("child: ") + tag;
        while (m_process.canReadLine()
               || DravoTest::waitFor([&] { return m_process.canReadLine() || !running(); }, WAIT_MS)) {
            if (!m_process.canReadLine())
                break;
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
        return std::nullopt;
    }
    void send(const char *word) { m_process.write(QByteArray(word) + '\n'); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Ends normally.
    bool endsNormally()
    {
        const bool finished = m_process.waitForFinished(WAIT_MS);
        return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // What the child logged so far.
    const QString &log()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }
    QByteArray failure() { return log().right(4000).toLocal8Bit(); }

private:
    QProcess m_process;
    QString m_log;
};

const QString JOURNAL_ROWS =
    QStringLiteral("SELECT idRawEvent, Flag FROM RawEvents WHERE idRace = :race AND PhysicalChannel = 1");
const QString STARTS =
    QStringLiteral("SELECT idEvent, Flag FROM Events WHERE idRace = :race AND LogicalChannel = %1").arg(START_CHANNEL);

} // namespace

class TestStoreFailures : public QObject
{
    Q_OBJECT

private slots:
    void startImpulsesSurviveARaceFileThatCannotStoreThem_data();
    void startImpulsesSurviveARaceFileThatCannotStoreThem();
};

void TestStoreFailures::startImpulsesSurviveARaceFileThatCannotStoreThem_data()
{
    QTest::addColumn<QString>("fault");
    // The journal refuses the rows too: they are written once it has room,
    // and the race file stores them then, while the race stays open.
    QTest::addColumn<bool>("journalRefuses");

    QTest::newRow("race file refusing new events") << QStringLiteral("refuse") << false;
    QTest::newRow("full disk") << QStringLiteral("full") << true;
}

void TestStoreFailures::startImpulsesSurviveARaceFileThatCannotStoreThem()
{
    QFETCH(QString, fault);
    QFETCH(bool, journalRefuses);

    Child child(fault);
    const QStringList race = child.answer(QStringLiteral("race")).value_or(QString()).split(QLatin1Char('\t'));
    QVERIFY2(race.size() == 3, child.failure().constData());
    const QString raceFile = race.at(0);
    const QString idRace = race.at(1);
    const QString journal = race.at(2);

    // Up, nothing sent or printed, and the operator told once of the
    // refused events (and rows).
    const QStringList refused = child.answer(QStringLiteral("refused")).value_or(QString()).split(QLatin1Char('\t'));
    QVERIFY2(refused.size() == 3, child.failure().constData());
    QCOMPARE(refused.at(0), QStringLiteral("0"));
    QCOMPARE(refused.at(1), QStringLiteral("0"));
    const QStringList notices = refused.at(2).split(QLatin1Char('|'));
    QCOMPARE(notices.filter(QStringLiteral("Timing events are not stored")).size(), 1);
    QCOMPARE(notices.filter(QStringLiteral("Timing inputs are not journaled")).size(), journalRefuses ? 1 : 0);
    QCOMPARE(readRows(raceFile, STARTS, idRace).size(), 0);
    QCOMPARE(readRows(journal, JOURNAL_ROWS, idRace).size(), journalRefuses ? 0 : IMPULSES);

    child.send("free");
    QVERIFY2(child.answer(QStringLiteral("freed")), child.failure().constData());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(readRows(journal, JOURNAL_ROWS, idRace).size(), IMPULSES, WAIT_MS);
    const QMap<QString, qint64> rows = readRows(journal, JOURNAL_ROWS, idRace);
    if (journalRefuses) {
        // The disk takes writes again: both stored under their own ids, the
        // operator told, without a reopening.
        child.send("stored");
        const QString told = child.answer(QStringLiteral("stored")).value_or(QString());
        QCOMPARE(told.split(QLatin1Char('|')).filter(QStringLiteral("race file refused are stored now: 2")).size(), 1);
        QCOMPARE(readRows(raceFile, STARTS, idRace).keys(), rows.keys());
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(count(readRows(journal, JOURNAL_ROWS, idRace), CONFIRMED, true), IMPULSES,
                                       WAIT_MS);
    } else {
        // The file's own rule refused them: they wait for the next opening.
        QCOMPARE(count(rows, CONFIRMED, false), IMPULSES);
        QCOMPARE(readRows(raceFile, STARTS, idRace).size(), 0);
    }

    // The opening gives back what is left: each stored once, under its own id.
    child.send("reopen");
    QVERIFY2(child.answer(QStringLiteral("reopened")), child.failure().constData());
    QCOMPARE(readRows(raceFile, STARTS, idRace).keys(), rows.keys());
    if (journalRefuses) {
        // Settled before the close, which took their rows.
        QCOMPARE(readRows(journal, JOURNAL_ROWS, idRace).size(), 0);
    } else {
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(count(readRows(journal, JOURNAL_ROWS, idRace), CONFIRMED, true), IMPULSES,
                                       WAIT_MS);
    }

    child.send("quit");
    QVERIFY2(child.endsNormally(), child.failure().constData());
    // The refusals are logged once.
    QCOMPARE(child.log().count(QStringLiteral("EventsListModelEx::store")), 1);
}

template struct DravoTest::Registration<TestStoreFailures>;

#include "tst_storefailures.moc"
