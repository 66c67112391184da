// The athletes and starting-list imports on an open race, the header
// question answered in the real box: which rows are read (the answer, the
// first empty column-1 cell), the column rules of the starting list (a time
// left of the bib, a date cell, a time of day alone), a sheet without bibs,
// two imports into one run, a workbook that cannot be read or passes a cap,
// a row the store refuses and a store that stops, and the round trips with
// the exports.

#include "testmain.h"

#include "boxdriver.h"
#include "exportfixture.h"
#include "racefile.h"
#include "trywait.h"
#include "workbookmaker.h"

#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "models/athleteslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "models/sortfilterproxymodel.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"
#include "reports/workbookreader.h"

#include <QQuickItem>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;
using DravoTest::RaceFile;

namespace {

// A form whose list header names these fields ("" for a column naming none).
QByteArray formWithHeader(const QStringList &fields)
{
    // The text of a script array: fields "BibNumber" and "" give one entry with role and title
    // BibNumber and one with the title "-" and no role at all.
    QByteArray columns;
    for (const QString &field : fields) {
        if (!columns.isEmpty())
            columns += ", ";
        columns += field.isEmpty() ? QByteArray("{\"title\": \"-\"}")
                                   : "{\"role\": \"" + field.toUtf8() + "\", \"title\": \"" + field.toUtf8() + "\"}";
    }
    // The item's objectName is the name the cases pass to the imports, which find the columns
    // through it.
    return "import QtQuick 2.15\nItem {\n Item { objectName: \"listViewHeader\"; property var columns: [" + columns
           + "] }\n}\n";
}

// The run's entries in the race file as "bib|order|start", in order; start
// as "yyyy-MM-dd hh:mm:ss", "TODAY hh:mm:ss" for today, empty without one.
QStringList startingList(int run)
{
    // An imported time without a date gets the current day, so that day is replaced by a fixed
    // word and the expected lists stay the same whenever the test runs.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const auto rows = RaceFile::exec(QStringLiteral("SELECT BibNumber, RowIndex, StartTime FROM StartingLists "
                                                    "WHERE Run = :run ORDER BY RowIndex"),
                                     {{":run", run}});
    QStringList list;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant stored = rows.value(r, 2);
        QString start;
        // A start may come back as a date-time or as ISO text, and both end in the same format. It
        // has no milliseconds, so 10:00:00.5 is listed as 10:00:00. A null start leaves the last
        // field empty, as in "5|2|".
        if (!stored.isNull()) {
            const QDateTime at = stored.userType() == QMetaType::QDateTime
                                     ? stored.toDateTime()
                                     : QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
            start = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).replace(today, QStringLiteral("TODAY"));
        }
        list << QStringLiteral("%1|%2|%3").arg(rows.value(r, 0).toLongLong()).arg(rows.value(r, 1).toLongLong()).arg(start);
    }
    return list;
}

QStringList athletes()
{
    // Sorting by bib makes the result independent of the order of storing. A null column reads as
    // an empty text, so an athlete with only a surname and a name gives "9|Old|One||".
    const auto rows = RaceFile::exec(
        QStringLiteral("SELECT BibNumber, Surname, Name, AuxiliaryName, Nation FROM Athletes ORDER BY BibNumber"));
    QStringList list;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < 5; ++c)
            fields << rows.value(r, c).toString();
        list << fields.join(QLatin1Char('|'));
    }
    return list;
}

} // namespace

// A case writes a small workbook with sheet(), makes a form with formWithHeader(), arms the reply
// with answer() and then calls the import, which returns only after the header question has been
// dealt with; arming it after the call would be too late. The outcome is read from the race file
// by startingList() and athletes(), not from the models, so it shows what was really stored.
class TestExcelImports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void startingListRows_data();
    void startingListRows();
    void twoImportsIntoOneRun();
    void athleteRows();
    void unreadableWorkbooks_data();
    void unreadableWorkbooks();
    void refusedAndStoppedStores();
    void theWorkbookIsReadWhileThisThreadServesItsEvents();
    void roundTrips();

private:
    // Answers the header question with key once it shows.
    void answer(int key);
    QString sheet(const QString &name, const QString &rows);

    // Declared in the order of dependence: members are destroyed from the last to the first, so
    // the driver goes before the race and the race before the application.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<ExportFixture> m_fixture;
    std::unique_ptr<AppTest::BoxDriver> m_driver;
};

void TestExcelImports::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestExcelImports::init()
{
    // One race for the class, put back after each case.
    raceForCases(m_fixture);
    // A new driver for each case, so that the QML warnings cleanup() looks at belong to this case
    // alone.
    m_driver = std::make_unique<AppTest::BoxDriver>(m_shared->fixture());
}

void TestExcelImports::cleanup()
{
    // The warnings are copied before the driver is destroyed, and the race is put back before the
    // first check, because a failed QVERIFY2 returns at once and would skip whatever follows it.
    // The driver is null when init() did not get as far as making it.
    const bool quiet = !m_driver || m_driver->qmlWarnings().isEmpty();
    const QString warnings = m_driver ? m_driver->qmlWarningText() : QString();
    m_driver.reset();
    const QString difference = putBackAfterCase(m_fixture);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY2(quiet, qPrintable(warnings));
}

void TestExcelImports::cleanupTestCase()
{
    m_fixture.reset();
    m_shared.reset();
}

void TestExcelImports::answer(int key)
{
    // The key is captured by value: the press happens later, inside the import, when this function
    // has long returned.
    m_driver->answerWhenOpen([this, key](QQuickItem *) { m_driver->press(key); });
}

QString TestExcelImports::sheet(const QString &name, const QString &rows)
{
    // The rows are Python source put inside a list, so "[5], [None, 'x']" makes two rows, the
    // first cell of the second one empty. The script imports nothing itself and relies on
    // writeWithOpenpyxl() for openpyxl, sys and the datetime that some cases use.
    const QString path = m_fixture->path(name);
    const QString failed = writeWithOpenpyxl(QStringLiteral("book = openpyxl.Workbook()\n"
                                                            "for row in [%1]:\n"
                                                            "    book.active.append(row)\n"
                                                            "book.save(sys.argv[1])\n")
                                                 .arg(rows),
                                             path);
    // Only a warning, since QVERIFY cannot be used in a function that returns a value. The path is
    // returned all the same, and the case then fails at its import.
    if (!failed.isEmpty())
        qWarning("%s", qPrintable(failed));
    return path;
}

void TestExcelImports::startingListRows_data()
{
    // The key answers the header question, fields are the form's columns, rows the sheet in Python
    // notation, and list is what run 1 holds afterwards.
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("list");
    // The import replaces the run's entries but numbers the new ones after the old order: with bib
    // 9 at 1, the first stored row gets 2 and the next one 3.
    const QStringList bibAndTime{"BibNumber", "StartTime"};
    // The run holds bib 9 at order 1 before each import.
    QTest::newRow("yes skips row 1") << int(Qt::Key_F2) << bibAndTime
                                     << "[3, '09:00:00'], [5, '10:00:00'], [6, None]"
                                     << QStringList{"5|2|TODAY 10:00:00", "6|3|"};
    QTest::newRow("no reads row 1") << int(Qt::Key_F3) << bibAndTime << "[3, '09:00:00'], [5, '10:00:00.5']"
                                    << QStringList{"3|2|TODAY 09:00:00", "5|3|TODAY 10:00:00"};
    // A row without a bib takes no order number either, so bib 5 still gets 2 although it is in
    // the second row.
    QTest::newRow("no: a header of text adds nothing and goes on")
        << int(Qt::Key_F3) << bibAndTime << "['Bib', 'Start'], [5, None]" << QStringList{"5|2|"};
    // Only column 1 decides: the 'x' beside the empty cell does not keep the row alive, and bib 7
    // below is not reached.
    QTest::newRow("the first empty column-1 cell ends the rows")
        << int(Qt::Key_F3) << bibAndTime << "[5], [None, 'x'], [7]" << QStringList{"5|2|"};
    // The cells of a row are taken from left to right, and a time met before the row has its bib
    // is dropped; the bib itself is stored.
    QTest::newRow("a time left of the bib gives none")
        << int(Qt::Key_F3) << QStringList{"StartTime", "BibNumber"} << "['10:00:00', 5]" << QStringList{"5|2|"};
    // Four header entries stand over three cells. The unnamed one is passed over, so BibNumber
    // reads column 2 and StartTime column 3. The RowIndex cell holds 1, but the stored order is 2:
    // the sheet's own order is not taken over.
    QTest::newRow("a header cell naming no field takes no column")
        << int(Qt::Key_F3) << QStringList{"RowIndex", "", "BibNumber", "StartTime"} << "[1, 5, '10:00:00']"
        << QStringList{"5|2|TODAY 10:00:00"};
    // In the first row the date in column 3 replaces the day of the time already read. In the
    // second one only 11:00 is taken from the date-time cell, so its 19 May is lost and the
    // current day stands.
    QTest::newRow("date-time cells")
        << int(Qt::Key_F3) << QStringList{"BibNumber", "StartTime", "StartDate"}
        << "[5, datetime.time(10, 30), datetime.date(2026, 5, 18)], [6, datetime.datetime(2026, 5, 19, 11, 0), None]"
        << QStringList{"5|2|2026-05-18 10:30:00", "6|3|TODAY 11:00:00"};
    // The mirror of the case before: the date comes first, finds no time to apply to and is
    // dropped, and the time that follows gets the current day.
    QTest::newRow("a date without a time gives none")
        << int(Qt::Key_F3) << QStringList{"BibNumber", "StartDate", "StartTime"}
        << "[5, datetime.date(2026, 5, 18), '10:00:00']" << QStringList{"5|2|TODAY 10:00:00"};
    QTest::newRow("a time that does not parse is left out")
        << int(Qt::Key_F3) << bibAndTime << "[5, 'soon']" << QStringList{"5|2|"};
    // Neither 0 nor a text counts as a bib. With nothing to store the old list is left alone
    // instead of being emptied, and the import still answers true.
    QTest::newRow("no row with a bib leaves the list")
        << int(Qt::Key_F3) << bibAndTime << "[0, '10:00:00'], ['x']" << QStringList{"9|1|"};
}

void TestExcelImports::startingListRows()
{
    QFETCH(int, key);
    QFETCH(QStringList, fields);
    QFETCH(QString, rows);
    QFETCH(QStringList, list);
    // The arguments are bib, run and order. The entry in run 1 is the one to be replaced; the one
    // in run 2 is there to show that the other run is not touched.
    m_fixture->addStartingRow(9, 1, 1);
    m_fixture->addStartingRow(9, 2, 4);
    QObject *form = m_fixture->qml(formWithHeader(fields));
    QVERIFY(form);
    const QString path = sheet(QStringLiteral("list.xlsx"), rows);
    answer(key);
    QVERIFY(m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1, path));
    QCOMPARE(startingList(1), list);
    QCOMPARE(startingList(2), QStringList{"9|4|"});
    QVERIFY(m_fixture->overlayShownAndHidden());
}

void TestExcelImports::twoImportsIntoOneRun()
{
    m_fixture->addStartingRow(9, 1, 3);
    QObject *form = m_fixture->qml(formWithHeader({"BibNumber"}));
    answer(Qt::Key_F3);
    QVERIFY(m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1,
                                                           sheet(QStringLiteral("first.xlsx"), "[5], [6]")));
    // The old entry was at 3, so the new ones get 4 and 5. The second import then starts at 6:
    // numbering goes on even though the entries it follows are deleted each time.
    QCOMPARE(startingList(1), (QStringList{"5|4|", "6|5|"}));
    answer(Qt::Key_F3);
    QVERIFY(m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1,
                                                           sheet(QStringLiteral("second.xlsx"), "[7]")));
    QCOMPARE(startingList(1), QStringList{"7|6|"});
}

void TestExcelImports::athleteRows()
{
    // Bib 9 is not in the sheet and must survive: the athletes import adds to the store, where the
    // starting-list import replaces a run.
    m_fixture->addAthlete(qint64(9), QStringLiteral("Old"), QStringLiteral("One"));
    QObject *form = m_fixture->qml(formWithHeader({"BibNumber", "Surname", "Name", "Aux", "Nation", "Club"}));
    // The first row is skipped by the F2 answer. Bib 0, the empty text and 1e300, which no integer
    // bib can hold, give no athlete, and bib 6 stands below the empty cell that ends the rows.
    // That leaves bib 5 alone to be added.
    const QString path = sheet(QStringLiteral("athletes.xlsx"),
                               "['Bib', 'Surname'], [5, 'Rossi', 'Mario', 'RM', 'ITA', 'Club'], [0, 'Zero'], "
                               "['', 'Empty'], [1e300, 'Huge'], [None, 'Below the end'], [6, 'After']");
    answer(Qt::Key_F2);
    QVERIFY(m_fixture->excel().importAthletesFromExcel(form, QStringLiteral("listViewHeader"), path));
    QCOMPARE(athletes(), (QStringList{"5|Rossi|Mario|RM|ITA", "9|Old|One||"}));
    // The results, not only the starting list, show the imported athlete.
    Result five;
    // The model looks the athlete up through a result, so one is filled with just a bib and a run.
    five.BibNumber = 5;
    five.Run = 1;
    // A lambda, so that evaluating it again asks the model again; while no athlete is known it
    // gives an empty text instead of following a null pointer.
    const auto shownSurname = [&] {
        const auto athlete = m_fixture->race().resultsModel->getAthlete(five);
        return athlete ? athlete->getSurname_() : QString();
    };
    DRAVO_TRY_COMPARE(shownSurname(), QStringLiteral("Rossi"));
}

void TestExcelImports::unreadableWorkbooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("no workbook") << "text";
    QTest::newRow("sheet past the row cap") << "rows";
    QTest::newRow("entry inflating past the cap") << "bomb";
    QTest::newRow("form without the list") << "no list";
}

void TestExcelImports::unreadableWorkbooks()
{
    QFETCH(QString, kind);
    m_fixture->addStartingRow(9, 1, 1);
    m_fixture->addAthlete(qint64(9), QStringLiteral("Old"), QStringLiteral("One"));
    QObject *form = m_fixture->qml(formWithHeader({"BibNumber"}));
    // Nothing is written here for "missing", which therefore needs no branch below.
    QString path = m_fixture->path(QStringLiteral("bad.xlsx"));
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("5\n6\n");
    } else if (kind == QLatin1String("rows")) {
        // The sheet holds two rows only; it is the number 100001 on the second that takes it past
        // the cap, so a small file can stand for a huge sheet.
        QVERIFY(writeZip(path, minimalWorkbook(R"(<row r="1"><c><v>5</v></c></row><row r="100001"><c><v>6</v></c></row>)")));
    } else if (kind == QLatin1String("bomb")) {
        // One byte more than the reader accepts for an entry, made of spaces, which compress to
        // almost nothing: the size shows only on inflating.
        QVERIFY(writeZipWithFill(path, {}, QStringLiteral("xl/workbook.xml"), WorkbookReader::MAX_ENTRY_BYTES + 1, ' ',
                                 "<workbook>"));
    } else if (kind == QLatin1String("no list")) {
        // The workbook is a good one here, so the failure can come only from the form, which has
        // no item of the wanted name.
        path = sheet(QStringLiteral("good.xlsx"), "[5]");
        form = m_fixture->qml("import QtQuick 2.15\nItem {}\n");
    }
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("importStartingListFromExcel"));
    answer(Qt::Key_F3);
    QVERIFY(!m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1, path));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("importAthletesFromExcel"));
    answer(Qt::Key_F3);
    QVERIFY(!m_fixture->excel().importAthletesFromExcel(form, QStringLiteral("listViewHeader"), path));
    // Both stores are checked after both calls: a failed import must not have cleared the run or
    // touched the athletes on its way.
    QCOMPARE(startingList(1), QStringList{"9|1|"});
    QCOMPARE(athletes(), QStringList{"9|Old|One||"});
    QVERIFY(m_fixture->overlayShownAndHidden());
}

// The workbook is read off this thread, which goes on serving its events
// (the serial hub and the links' clients live on it) meanwhile: read from a
// pipe whose writer gives it the workbook only once this thread has served
// an event posted after the reading began.
void TestExcelImports::theWorkbookIsReadWhileThisThreadServesItsEvents()
{
    QFile source(sheet(QStringLiteral("source.xlsx"), "[5, 'Rossi']"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The bytes of a real workbook are taken beforehand, so that the writer thread has only to
    // hand them over.
    const QByteArray workbook = source.readAll();
    const QString pipe = m_fixture->path(QStringLiteral("pipe.xlsx"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QObject *form = m_fixture->qml(formWithHeader({"BibNumber", "Surname"}));

    std::promise<void> served;
    // The future is taken before the thread starts. The flag below needs no lock: the writer sets
    // it, and it is read only after join().
    std::future<void> servedSeen = served.get_future();
    bool servedBeforeWritten = false;
    std::thread writer([&] {
        // Returns once the import opens the pipe to read.
        QFile out(pipe);
        // If the pipe cannot be opened the flag stays false, and the case fails on it.
        if (!out.open(QIODevice::WriteOnly))
            return;
        // Queued to the application object, so it runs on the test's thread, and only if that
        // thread handles events while the import is under way.
        QMetaObject::invokeMethod(qApp, [&served] { served.set_value(); }, Qt::QueuedConnection);
        // The wait is limited so that an import which blocks its thread fails the case instead of
        // hanging it: after ten seconds the workbook is written anyway, the import can end and the
        // flag says false. Closing the file at the end of the lambda gives the reader its end of
        // data.
        servedBeforeWritten = servedSeen.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        out.write(workbook);
    });
    answer(Qt::Key_F3);
    const bool imported = m_fixture->excel().importAthletesFromExcel(form, QStringLiteral("listViewHeader"), pipe);
    // Joined before any check, since a failed QVERIFY would leave the function with a running
    // thread, and destroying a joinable std::thread ends the program.
    writer.join();
    // Should the posted event still be waiting, it runs here, while the promise it refers to
    // exists.
    QCoreApplication::processEvents();
    QVERIFY(servedBeforeWritten);
    QVERIFY(imported);
    QVERIFY(athletes().contains(QStringLiteral("5|Rossi|||")));
}

void TestExcelImports::refusedAndStoppedStores()
{
    m_fixture->addStartingRow(9, 1, 1);
    QObject *form = m_fixture->qml(formWithHeader({"BibNumber", "Surname"}));
    const QString path = sheet(QStringLiteral("rows.xlsx"), "[5, 'A'], [6, 'B'], [7, 'C']");

    // A row the store refuses is reported and left out; the others are stored.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER refuseSix BEFORE INSERT ON StartingLists WHEN NEW.BibNumber = 6 "
                                  "BEGIN SELECT RAISE(ABORT, 'bib six refused'); END"));
    // SQLite's ABORT undoes the one statement and leaves the transaction open, so the rows before
    // and after bib 6 can still be committed.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER refuseSixAthlete BEFORE INSERT ON Athletes WHEN NEW.BibNumber = 6 "
                                  "BEGIN SELECT RAISE(ABORT, 'bib six refused'); END"));
    // Logged by the store and by the import.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("bib six refused"));
    // The same text is expected twice because it is logged twice; one expectation stands for one
    // message.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("bib six refused"));
    answer(Qt::Key_F3);
    QVERIFY(m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1, path));
    // The refused row keeps its number: bib 6 would have been 3, so bib 7 gets 4. A row without a
    // bib, by contrast, leaves no gap.
    QCOMPARE(startingList(1), (QStringList{"5|2|", "7|4|"}));
    // Logged by the store and by the import.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("bib six refused"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("bib six refused"));
    answer(Qt::Key_F3);
    QVERIFY(m_fixture->excel().importAthletesFromExcel(form, QStringLiteral("listViewHeader"), path));
    QCOMPARE(athletes(), (QStringList{"5|A|||", "7|C|||"}));

    // A store that stops rolls the whole import back: the run keeps its list.
    RaceFile::exec(QStringLiteral("CREATE TRIGGER stopImports BEFORE DELETE ON StartingLists "
                                  "BEGIN SELECT RAISE(ABORT, 'imports stopped'); END"));
    // The trigger fires when the import deletes the run's old entries, so it strikes the
    // replacement as a whole and not a single row. Bibs 8 and 9 must not appear, and 5 and 7 must
    // still be there.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("imports stopped"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("imports stopped"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("the starting list could not be stored"));
    answer(Qt::Key_F3);
    QVERIFY(!m_fixture->excel().importStartingListFromExcel(form, QStringLiteral("listViewHeader"), 1,
                                                            sheet(QStringLiteral("more.xlsx"), "[8], [9]")));
    QCOMPARE(startingList(1), (QStringList{"5|2|", "7|4|"}));
}

void TestExcelImports::roundTrips()
{
    ExportFixture &fixture = *m_fixture;
    fixture.addAthlete(qint64(5), QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("RM"),
                       QStringLiteral("ITA"));
    fixture.addAthlete(qint64(12), QStringLiteral("Bianchi"), QStringLiteral("Anna"));
    // The two starts lie on different days, so the round trip fails if the date column is lost and
    // the current day is put in its place.
    fixture.addStartingRow(5, 1, 1, QDateTime(QDate(2026, 5, 17), QTime(10, 0)));
    fixture.addStartingRow(12, 1, 2, QDateTime(QDate(2026, 5, 18), QTime(10, 1, 30)));
    // Taken from the race file before the exports, so the comparison is with what was stored and
    // not with the literals above.
    const QStringList athletesBefore = athletes();
    const QStringList listBefore = startingList(1);

    // The columns the exports write, as the pages name them for the imports.
    QObject *athletesForm = fixture.qml(formWithHeader({"BibNumber", "Surname", "Name", "Aux", "Nation"}));
    QObject *listForm = fixture.qml(formWithHeader({"RowIndex", "BibNumber", "StartTime", "StartDate", "Run"}));
    SortFilterProxyModel *athletesProxy = fixture.proxy("AthletesListsProxyModel", fixture.race().athletesModel);
    SortFilterProxyModel *listProxy = fixture.proxy("StartingListsProxyModel", fixture.race().startingListModel,
                                                   "run: 1; sortRole: \"RowIndex\"; sortOrder: Qt.AscendingOrder");
    QVERIFY(athletesProxy && listProxy);
    const QString athletesPath = fixture.path(QStringLiteral("athletes.xlsx"));
    const QString listPath = fixture.path(QStringLiteral("list.xlsx"));
    QVERIFY(fixture.excel().exportToExcelAthlete({"Bib", "Surname", "Name", "Aux", "Nation"}, athletesProxy,
                                                 athletesPath));
    QVERIFY(fixture.excel().exportToExcelStartingList(listForm, QStringLiteral("listViewHeader"), listProxy, listPath));

    // Deleted behind the model's back, hence the refresh: otherwise the model would go on showing
    // athletes that the store no longer has. The starting list needs no such step, as its import
    // replaces the run.
    RaceFile::exec(QStringLiteral("DELETE FROM Athletes"));
    fixture.race().athletesModel->refresh();
    // F2, because the exported workbook has its titles in row 1.
    answer(Qt::Key_F2);
    QVERIFY(fixture.excel().importAthletesFromExcel(athletesForm, QStringLiteral("listViewHeader"), athletesPath));
    QCOMPARE(athletes(), athletesBefore);
    answer(Qt::Key_F2);
    QVERIFY(fixture.excel().importStartingListFromExcel(listForm, QStringLiteral("listViewHeader"), 1, listPath));
    // Same bibs, runs, times and dates; the order continues after the old list.
    QStringList expected;
    for (int i = 0; i < listBefore.size(); ++i) {
        QStringList fields = listBefore.at(i).split(QLatin1Char('|'));
        // Field 1 is the order. The old list used 1 and 2, so the imported entries get 3 and 4,
        // and "5|1|2026-05-17 10:00:00" becomes "5|3|2026-05-17 10:00:00".
        fields[1] = QString::number(3 + i);
        expected << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(startingList(1), expected);
}

template struct DravoTest::Registration<TestExcelImports>;

#include "tst_excelimports.moc"
