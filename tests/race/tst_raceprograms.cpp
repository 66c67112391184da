// Opening a race of each program id through the Application: the program
// object and the names it is published under, the models and the
// time-to-beat worker that only some programs get, the ranking type, the
// printed header; and the close: the race's threads gone, closeThreads done
// once.

#include "testmain.h"
#include "trywait.h"

#include "logcapture.h"
#include "openrace.h"
#include "racefile.h"

#include "app/application.h"
#include "app/applogging.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "intake/timetobeatthread.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QThread>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::Printer;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

// Opens a race for one configuration after another inside a shared application, compares what the
// opening leaves behind with a table, then closes the race and checks that its traces are gone.
// Rows share one process, so a thread or published object left by one row would disturb the next.
// A second test stores start light settings in a race file, closes it and recalls the race twice,
// first in recovery and then outside it. Small helpers collect printed pieces, look up published
// objects, read thread names and switch debug logging on.
const QStringList PROGRAM_NAMES = {QStringLiteral("prgPsegStart"),      QStringLiteral("prgPcOnline"),
                                   QStringLiteral("prgSimpleStopwatch"), QStringLiteral("prgShowJumping"),
                                   QStringLiteral("prgSwimming"),        QStringLiteral("prgParallelSlalom"),
                                   QStringLiteral("prgDualTimer"),       QStringLiteral("prgBaseDual"),
                                   QStringLiteral("prgTrainingLight"),   QStringLiteral("prgVintageCarsTraining")};
// The threads of an open race, as the system cuts their names.
const QStringList RACE_THREADS = {QStringLiteral("Time to beat th"), QStringLiteral("HandleRanking t"),
                                  QStringLiteral("Ranking thread")};
const QString RULE = QStringLiteral("************************\r\n");
const QString TWENTY = QStringLiteral("Twenty characters ok");
const QString TWENTY_FOUR = QStringLiteral("Twenty-four characters!!");

// A program id that no program answers to, with a configuration of its own.
void addUnknownProgram(Application &)
{
    // Goes in first because the configuration below refers to it by idProgram 'XX'. The "unknown"
    // row opens that configuration under the id XX_XX.
    DravoTest::RaceFile::exec(
        QStringLiteral("INSERT INTO Programs (idProgram, RowIndex, ProgramName) VALUES ('XX', 99, 'Unknown')"));
    DravoTest::RaceFile::exec(QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, "
                                             "ConfigurationName) VALUES ('XX_XX', 'XX', 1, 'Unknown')"));
}

// Every piece the printer emits, in order, with a "|L" mark for the large
// line feed.
class Pieces : public QObject
{
public:
    explicit Pieces(Printer &printer)
    {
        // The direct connection runs the lambda inside the emit, so pieces are stored in printing
        // order with no event loop needed. Passing this as context ends the connection when the
        // collector is destroyed.
        connect(&printer, &Printer::newText, this,
                [this](const QString &text, bool largeLF) { m_pieces << text + (largeLF ? "|L" : "|N"); },
                Qt::DirectConnection);
    }

    QStringList all() const { return m_pieces; }

private:
    QStringList m_pieces;
};

// Gives null for a name that is not published; callers turn the pointer into a bool and never use
// the object itself.
QObject *published(RaceTest::OpenRace &open, const QString &name)
{
    return open.contextObject(name.toLatin1().constData());
}

// Compares whole names, so RACE_THREADS has to hold the cut forms. The result is a snapshot: a
// thread that is just starting or ending can change it, which is why the check after closing
// polls.
bool threadOfRaceRuns()
{
    const QStringList names = RaceTest::threadNamesOfThisProcess();
    for (const QString &name : RACE_THREADS) {
        if (names.contains(name))
            return true;
    }
    return false;
}

// Turns the application's debug lines on while it lives.
class DebugLines
{
public:
    DebugLines()
        : m_category(const_cast<QLoggingCategory &>(Wenlo::Vek3::UI::lcApp()))
        , m_was(m_category.isDebugEnabled())
    {
        // The previous state is already saved in m_was here, as initialisers run before the
        // constructor body.
        m_category.setEnabled(QtDebugMsg, true);
    }
    ~DebugLines() { m_category.setEnabled(QtDebugMsg, m_was); }

private:
    // Must stay declared before m_was, whose initialiser reads it: members are initialised in
    // order of declaration.
    QLoggingCategory &m_category;
    bool m_was;
};

} // namespace

class TestRacePrograms : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void openingEachProgram_data();
    void openingEachProgram();
    void recalledRaceInRecovery();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row gives a configuration and race name, then the expected type code and published names.
// The three flags say whether NextToModel is published, whether a time-to-beat worker exists and
// whether the ranking type must be the challenge one.
void TestRacePrograms::openingEachProgram_data()
{
    QTest::addColumn<QString>("idConfiguration");
    QTest::addColumn<QString>("raceName");
    QTest::addColumn<int>("programType");
    QTest::addColumn<QStringList>("programNames");
    QTest::addColumn<bool>("nextTo");
    QTest::addColumn<bool>("timeToBeat");
    QTest::addColumn<bool>("challenge");

    const QString timed = QStringLiteral("Timed");
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *name : list)
            result << QLatin1String(name);
        return result;
    };
    QTest::newRow("SI") << "SI_AS" << TWENTY << 0 << names({"prgPsegStart"}) << true << true << false;
    // The 24-character name is the shortest length that gets no centring piece in the header.
    QTest::newRow("GS") << "GS_MA" << TWENTY_FOUR << 1 << names({"prgPsegStart"}) << true << true << false;
    QTest::newRow("PC") << "PC_ST" << timed << 7 << names({"prgPcOnline"}) << true << false << false;
    // Shares type 7 and its program object with PC. The empty name is the other extreme of the
    // header: (24 - 0) / 2 gives 12 spaces, followed by a piece with just the line break.
    QTest::newRow("AS") << "AS_AS" << QString() << 7 << names({"prgPcOnline"}) << true << false << false;
    QTest::newRow("SS") << "SS_AT" << timed << 2 << names({"prgSimpleStopwatch"}) << false << false << false;
    QTest::newRow("SJ") << "SJ_SJ" << timed << 4 << names({"prgShowJumping"}) << false << true << false;
    QTest::newRow("SW") << "SW_MA" << timed << 5 << names({"prgSwimming"}) << false << false << false;
    // Rows with the challenge flag expect two published names, the program's own and prgBaseDual.
    QTest::newRow("PS") << "PS_SN" << timed << 3 << names({"prgParallelSlalom", "prgBaseDual"}) << false << false
                        << true;
    QTest::newRow("DT") << "DT_CY" << timed << 6 << names({"prgDualTimer", "prgBaseDual"}) << false << false
                        << true;
    QTest::newRow("TL") << "TL_TR" << timed << 8 << names({"prgTrainingLight"}) << false << false << false;
    QTest::newRow("VT") << "VT_TR" << timed << 9 << names({"prgVintageCarsTraining"}) << false << false << false;
    // A program id nobody answers to must still give an initialised race, with type code 255 and
    // no program object.
    QTest::newRow("unknown") << "XX_XX" << timed << 255 << QStringList() << false << false << false;
}

void TestRacePrograms::openingEachProgram()
{
    QFETCH(QString, idConfiguration);
    QFETCH(QString, raceName);
    QFETCH(int, programType);
    QFETCH(QStringList, programNames);
    QFETCH(bool, nextTo);
    QFETCH(bool, timeToBeat);
    QFETCH(bool, challenge);

    QVERIFY(!threadOfRaceRuns());
    // Declared before open so that it outlives it; the hook below fills it through the reference
    // once there is an application to take the printer from.
    std::unique_ptr<Pieces> pieces;
    RaceTest::RaceSpec spec;
    spec.idConfiguration = idConfiguration;
    spec.name = raceName;
    spec.date = QDateTime(QDate(2026, 3, 14), QTime(9, 0));
    // Runs before the race opens, so the collector hears the header from its first piece and the
    // unknown program is in the tables in time.
    spec.beforeOpening = [&pieces, &idConfiguration](Application &app) {
        if (idConfiguration == QLatin1String("XX_XX"))
            addUnknownProgram(app);
        pieces = std::make_unique<Pieces>(*app.printer());
        // Both locks are switched on beforehand, so finding them off after the opening proves that
        // the opening cleared them.
        app.systemHw()->setLineStatusStartLocked(true);
        app.systemHw()->setLineStatusStopLocked(true);
    };
    RaceTest::OpenRace open(spec);
    RunningRace *race = open.race();
    QVERIFY(race->isInitialized());
    QCOMPARE(race->programType(), programType);
    QCOMPARE(race->isGroupMode(), idConfiguration.startsWith(QLatin1String("GS")));
    // Compares in both directions: an expected name that is missing fails, and so does a published
    // name that the row does not list.
    for (const QString &name : PROGRAM_NAMES)
        QVERIFY2(bool(published(open, name)) == programNames.contains(name), qPrintable(name));
    QCOMPARE(bool(published(open, QStringLiteral("NextToModel"))), nextTo);
    QCOMPARE(bool(race->timeToBeatThread), timeToBeat);
    if (timeToBeat) {
        // The QThread object keeps the full 19-character name, while the system's list holds the
        // first 15, "Time to beat th". The system name is polled because the new thread may not
        // have set it yet.
        QCOMPARE(race->timeToBeatThread->thread()->objectName(), QStringLiteral("Time to beat thread"));
        DRAVO_TRY_VERIFY(RaceTest::threadNamesOfThisProcess().contains(QStringLiteral("Time to beat th")));
    }
    if (challenge)
        QCOMPARE(race->rankingType(), Vek3Enum::RANK_TYPE_CHALLENGE);
    // A new race, not in recovery: the locks are off.
    QVERIFY(!open.app().systemHw()->getLineStatusStartLocked());
    QVERIFY(!open.app().systemHw()->getLineStatusStopLocked());

    // The header: centred name (none past 23 characters), the date, "New Race".
    const int spaces = raceName.size() < 24 ? (24 - raceName.size()) / 2 : -1;
    // Computes the expected pieces from the name: 20 characters give 2 spaces, the 5 of "Timed"
    // give 19 / 2 = 9, and 24 give -1, so the piece is left out.
    QStringList header{RULE + "|N"};
    if (spaces >= 0)
        header << QString(spaces, QLatin1Char(' ')) + "|N";
    // The spaces piece has no line break of its own, so the name continues on the same printed
    // line.
    header << raceName + "\r\n|N"
           << QStringLiteral("       ") + spec.date.toString(open.app().dateFormatString()) + "\r\n|N"
           << RULE + "|L" << QStringLiteral("New Race\r\n|L");
    // Compares just the leading pieces, so later printing does not matter; too few pieces still
    // fail.
    QCOMPARE(pieces->all().mid(0, header.size()), header);
    // Checks the formula above against a written-out value, since the test computes its own
    // expectation.
    if (raceName == TWENTY)
        QCOMPARE(header.at(1), QStringLiteral("  |N"));

    // Closing: closeThreads once (a second call logs nothing), then the
    // Application's close; every thread of the race ends.
    {
        // Debug lines must be on before the call, or the closing message would not be logged and
        // the count would be 0.
        DebugLines debug;
        DravoTest::LogCapture log;
        race->closeThreads();
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("********RunningRace closeThreads********")), 1);
        QVERIFY(!race->timeToBeatThread);
    }
    {
        // A fresh capture starts counting from zero, and debug output is on again, so the zeros
        // below mean silence and not a disabled category.
        DebugLines debug;
        DravoTest::LogCapture log;
        race->closeThreads();
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("closeThreads")), 0);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("closeThread()")), 0);
    }
    open.close();
    QVERIFY(!open.race());
    for (const QString &name : PROGRAM_NAMES)
        QVERIFY2(!published(open, name), qPrintable(name));
    // Polled because system threads may take a moment to vanish from the list; on failure the
    // message shows the names still running.
    DRAVO_TRY_VERIFY2(!threadOfRaceRuns(), qPrintable(RaceTest::threadNamesOfThisProcess().join(QLatin1Char(','))));
}

void TestRacePrograms::recalledRaceInRecovery()
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SI_AS");
    RaceTest::OpenRace open(spec);
    Application &app = open.app();
    // The start light was on, and lit, when the race closed.
    const QVariant idRace = open.idRace();
    // These two settings are what the recalled race must turn into an active light that is not
    // off, checked at the end of the recovery part.
    DravoTest::RaceFile::addSetting(idRace, QStringLiteral("SemaIsActive"), QStringLiteral("1"));
    DravoTest::RaceFile::addSetting(idRace, QStringLiteral("SemaIsOff"), QStringLiteral("0"));
    // The path and the race id are both taken while the race is open, because the recalls below
    // need them after the close.
    const QString path = app.databaseFileName();
    open.close();

    // Attached after the first opening, so the "New Race" header is not collected and the list
    // must stay empty through the recovery.
    Pieces pieces(*app.printer());
    app.systemHw()->setLineStatusStartLocked(true);
    app.systemHw()->setLineStatusAuxLocked(true);
    // The recovery flag has to cover both the database load and the race load; it is cleared
    // before the second recall.
    app.setRaceRecovery(true);
    bool opened = false;
    QVERIFY(app.loadDatabase(path));
    // Called by name through the meta-object system; opened starts as false, so a call that does
    // not go through counts as not opened.
    QMetaObject::invokeMethod(open.contextObject("RacesModel"), "loadFromIdRace", Q_RETURN_ARG(bool, opened),
                              Q_ARG(QVariant, idRace));
    app.setRaceRecovery(false);
    QVERIFY(opened && open.race());
    // Despite its name, isNewRace returns an enum value and not a bool.
    QCOMPARE(open.race()->isNewRace(), Vek3Enum::RECALLED_RACE);
    QVERIFY2(pieces.all().isEmpty(), qPrintable(pieces.all().join(QLatin1Char(','))));
    // In recovery the locks set above survive the opening, unlike in a new race.
    QVERIFY(app.systemHw()->getLineStatusStartLocked());
    QVERIFY(app.systemHw()->getLineStatusAuxLocked());
    QVERIFY(open.race()->sema.load()->isActive());
    QVERIFY(!open.race()->sema.load()->isOff());

    // Recalled outside recovery: the header says so.
    open.close();
    QVERIFY(app.loadDatabase(path));
    QMetaObject::invokeMethod(open.contextObject("RacesModel"), "loadFromIdRace", Q_RETURN_ARG(bool, opened),
                              Q_ARG(QVariant, idRace));
    QVERIFY(opened);
    // The list was empty until now, so this piece can come just from the second recall.
    QVERIFY(pieces.all().contains(QStringLiteral("Race Recalled\r\n|L")));
    QVERIFY(!app.systemHw()->getLineStatusStartLocked());
}

template struct DravoTest::Registration<TestRacePrograms>;

#include "tst_raceprograms.moc"
