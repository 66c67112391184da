// The starting-list printout against its goldens: the list layout (runs,
// rows without bib, groups, start dates, gaps, names), the head-to-head
// layout over runs of odd length and the phase bracket, and the error path
// of a wrong argument and of a row that cannot be read.

#include "testmain.h"

#include "openrace.h"
#include "listrows.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "entities/dtenum.h"
#include "entities/race.h"
#include "models/startinglistsproxymodel.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

using Row = QVariantMap;
using Rows = QVector<Row>;

// The role names given to the source model. They match the keys of the row maps, so a key added to
// a helper below needs its role here too.
const QStringList ROLES = {"Run", "BibNumber", "Surname", "Name", "Nation", "StartTime", "Gap", "Reference"};

// A moment in March 2026, in UTC so that printed times do not depend on the time zone of the
// machine.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::UTC);
}

// Start time, gap and reference are left out, not set to empty values; the two helpers below add
// them where a case needs them.
Row row(const QString &run, const QString &bib, const QString &surname = QString(), const QString &name = QString())
{
    return Row{{"Run", run}, {"BibNumber", bib}, {"Surname", surname}, {"Name", name}, {"Nation", "SLO"}};
}

// Takes the row by value and returns the changed copy, so the helpers can be nested around row().
Row startingAt(Row read, const QDateTime &start)
{
    read.insert("StartTime", start);
    return read;
}

// An invalid gap, the default, leaves the key out altogether, so a row can have a reference
// without a gap.
Row withReference(Row read, const QVariant &gap = QVariant())
{
    read.insert("Reference", 1);
    if (gap.isValid())
        read.insert("Gap", gap);
    return read;
}

// The printer switches of one case, all off by default. The data rows fill it by position, so a
// new field belongs at the end or their values shift.
struct ListCase
{
    bool names = false;
    bool nation = false;
    bool printGap = false;
    // A negative value keeps the race's own type and lends no dual timer program, so phaseBracket
    // has an effect only together with a type of 0 or more.
    int programType = -1;
    bool phaseBracket = false;
};

} // namespace

// Needed for the ListCase column. Rows needs no declaration, since Qt handles a QVector of a known
// metatype by itself.
Q_DECLARE_METATYPE(ListCase)

class TestStartingListPrintout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goldens_data();
    void goldens();
    void wrongArgumentTakesTheErrorPath();
    void unreadableRowTakesTheErrorPath();
    void dateFormatIsMonthFirstOnlyForFormat1();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    QStringList print(const Rows &rows, const ListCase &how);
    std::unique_ptr<RaceTest::OpenRace> m_race;
    std::unique_ptr<SteppedTickClock> m_clock;
};

void TestStartingListPrintout::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
    // Made once and kept for the whole class, with a fixed moment, so that goldens need not follow
    // the real time.
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30), Qt::UTC));
    // Name, date, category and place are pinned here because the goldens are fixed texts; the
    // cases themselves do not change them.
    race().race()->setRaceName(QStringLiteral("Spring Cup"));
    race().race()->setRaceDate(QDateTime(QDate(2026, 3, 14), QTime(0, 0), Qt::UTC));
    race().race()->setCategory(boost::none);
    race().race()->setPlace(QStringLiteral("Bled"));
    race().setIsOnlySeconds(false);
}

void TestStartingListPrintout::cleanupTestCase()
{
    m_clock.reset();
    m_race.reset();
}

// Builds the model chain, applies the switches of the case, prints and undoes the changes before
// returning. The class has no cleanup(), so whatever is set here must be reset here.
QStringList TestStartingListPrintout::print(const Rows &rows, const ListCase &how)
{
    // Declared before the proxy so that it is destroyed after it; the proxy never outlives its
    // source.
    ListRows source(ROLES, rows, QStringLiteral("Surname"));
    StartingListsProxyModel proxy;
    proxy.setSource(&source);
    // QML makes this call for objects it creates. The proxy is created in C++, so the test has to
    // make it.
    proxy.componentComplete();
    const int programType = race().programType();
    PrgDualTimer dualTimer(&race());
    dualTimer.trackColor.set(QVariantMap{{"0", DTEnum::RED}, {"1", DTEnum::BLUE}});
    dualTimer.isUsePhaseBracket = how.phaseBracket;
    // The program is lent only to cases that name a type. It lives on this stack frame, which is
    // why both pointers are cleared again below.
    if (how.programType >= 0) {
        race().setProgramType(how.programType);
        race().prgDualTimer = &dualTimer;
        race().lendProgram(&dualTimer);
    }
    printer().isNamePrintoutEnabled = how.names;
    printer().isNationPrintoutEnabled = how.nation;
    PieceRecorder recorder(printer());
    printer().printStartingList(&proxy, how.printGap);
    race().setProgramType(programType);
    race().prgDualTimer = nullptr;
    race().lendProgram(nullptr);
    printer().isNamePrintoutEnabled = false;
    printer().isNationPrintoutEnabled = false;
    return recorder.pieces();
}

void TestStartingListPrintout::goldens_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ListCase>("how");
    QTest::addColumn<QString>("golden");

    QTest::newRow("empty") << Rows{} << ListCase{} << "starting_list_empty";
    // Run 1 starts on the 14th and run 2 on the 15th. Mixed in are a row without a bib, a row
    // without a run and rows without a start time.
    QTest::newRow("runs, rows without bib, start dates")
        << Rows{startingAt(row("1", "7"), at(14, 10, 0)), row("1", ""), startingAt(row("", "9"), at(14, 10, 1)),
                startingAt(row("2", "3"), at(15, 9, 0)), row("2", "4")}
        << ListCase{} << "starting_list_runs";
    // Only the third row has a gap. It is written as a time of day on 1 January 1970, so 00:00:30
    // means 30 seconds.
    QTest::newRow("names, nation, gap head, groups")
        << Rows{withReference(row("1", "5", "Novak", "ana")), withReference(row("1", "6", "Kos", "bo")),
                withReference(startingAt(row("1", "8", "Zupancic-Horvat", "marko"), at(14, 10, 0)),
                              QDateTime(QDate(1970, 1, 1), QTime(0, 0, 30), Qt::UTC)),
                withReference(row("1", "12", "Bizjak", "ev"))}
        << ListCase{true, true, true} << "starting_list_names_groups";
    // Run 1 has three rows and run 2 has five, so each leaves one row without a partner. Run 2
    // also brings bibs that are 0, empty or not a number.
    QTest::newRow("pairs over runs of odd length")
        << Rows{row("1", "1"), row("1", "2"), row("1", "3"), row("2", "4"), row("2", "0"), row("2", "64999"),
                row("2", ""), row("2", "x")}
        << ListCase{false, false, false, RunningRace::DUAL_TIMER} << "starting_list_pairs";
    QTest::newRow("phase bracket")
        << Rows{row("81", "1", "Novak", "ana"), row("31", "2", "Kos", "bo")}
        << ListCase{true, false, false, RunningRace::DUAL_TIMER, true} << "starting_list_phase_bracket";
}

void TestStartingListPrintout::goldens()
{
    QFETCH(Rows, rows);
    QFETCH(ListCase, how);
    QFETCH(QString, golden);
    const QString mismatch = goldenMismatch(print(rows, how), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestStartingListPrintout::wrongArgumentTakesTheErrorPath()
{
    QObject notAList;
    // A null pointer and an object that is no list must end the same way: one critical message,
    // one notice and the footer alone.
    for (QObject *argument : {static_cast<QObject *>(nullptr), &notAList}) {
        // Registered before the call because the message comes during it, and once per pass
        // because each pass logs its own.
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("Wenlo::Vek3::UI::Printer::printStartingList"));
        QSignalSpy notices(&m_race->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
        PieceRecorder recorder(printer());
        printer().printStartingList(argument, false);
        const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("list_footer"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().startsWith(QLatin1String("Error printing stating list: ")));
    }
}

void TestStartingListPrintout::unreadableRowTakesTheErrorPath()
{
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("row unreadable"));
    QSignalSpy notices(&m_race->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // The second row's name makes its reading fail. The first row is readable, yet the golden is
    // the one used for a wrong argument, so nothing of bib 7 may appear.
    const QStringList pieces = print(Rows{row("1", "7"), row("1", "8", "throw")}, ListCase{});
    const QString mismatch = goldenMismatch(pieces, QStringLiteral("list_footer"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Error printing stating list: row unreadable"));
}

void TestStartingListPrintout::dateFormatIsMonthFirstOnlyForFormat1()
{
    Application &application = m_race->app();
    const int kept = application.dateFormat();
    const QDate date(2026, 3, 14);
    // The index is the format number. Day 14 cannot be a month, so a swapped order shows at once;
    // only format 1 puts the month first.
    const QStringList expected = {"14/03/2026", "03/14/2026", "14/03/2026", "14/03/2026"};
    for (int format = 0; format < expected.size(); ++format) {
        application.setDateFormat(format);
        QCOMPARE(date.toString(application.getDateFormatString()), expected.at(format));
    }
    application.setDateFormat(kept);
}

template struct DravoTest::Registration<TestStartingListPrintout>;

#include "tst_startinglistprintout.moc"
