/*
 * Tests a race's list of display boards: direct edits through set(), duplicate checks, display
 * texts, copying from another race, and reading and writing JSON. Most tests seed rows in the race
 * file, reopen the fixture so that the model reads them, act on the model, and compare what it
 * shows with what the file holds. Both sides are given as text in the form row:layout:data, with
 * "-" for no data, so "3:1:7" is row 3, layout 1, data 7. A list from a document replaces the
 * whole list of the race or, when it is refused, leaves the old one in place.
 */
#include "testmain.h"
#include "trywait.h"

#include "displayboardsfixture.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"
#include "models/displayboardslistsproxymodel.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3;
using ModelsTest::DisplayboardsFixture;
using UI::DisplayboardsListModelEx;

class TestDisplayboardsModel : public QObject
{
    Q_OBJECT

private slots:
    void setAddsChangesAndRemoves();
    void checksFindDuplicates();
    void displayRolesAskTheLayout();
    void proxyShowsOneRace();
    void otherRaceIsCopiedUnderNewKeys();
};

namespace {

// Text that does not parse gives an empty array and no error. A typing mistake in a test's JSON
// would thus look like an empty list, which for a board document means clearing the race's boards.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

} // namespace

void TestDisplayboardsModel::setAddsChangesAndRemoves()
{
    DisplayboardsFixture fixture;
    auto &model = fixture.model();
    // Without a row the board is appended; in an empty list that is row 0.
    model.set(QVariant(), 5);
    QCOMPARE(fixture.shown(), QStringList{"0:5:-"});
    // An existing row with no layout means removal.
    model.set(0, QVariant());
    QVERIFY(fixture.shown().isEmpty());

    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    DisplayboardsFixture::seed(fixture.idRace, 3, 1, 7);
    // The seeds were written straight to the race file, so the model has to be opened again to see
    // them.
    fixture.reopen();
    auto &reopened = fixture.model();
    // Appending takes the row after the highest one, here 3 + 1 = 4, and does not fill the gap at
    // 1 and 2.
    reopened.set(QVariant(), 2, 7);
    QCOMPARE(fixture.shown(), (QStringList{"0:1:-", "3:1:7", "4:2:7"}));
    // Leaving out the data clears it: row 3 goes from 7 to "-" along with its new layout.
    reopened.set(3, 4);
    // There is no row 9, and giving a layout for it does not create one.
    reopened.set(9, 2);
    QCOMPARE(fixture.shown(), (QStringList{"0:1:-", "3:4:-", "4:2:7"}));
    reopened.set(3, 4, 8);
    reopened.set(0, QVariant());
    // Neither a row nor a layout: nothing is added or removed.
    reopened.set(QVariant(), QVariant());
    QCOMPARE(fixture.shown(), (QStringList{"3:4:8", "4:2:7"}));
    // The edits are in the race file although the test makes no call to save them.
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), fixture.shown());
}

void TestDisplayboardsModel::checksFindDuplicates()
{
    DisplayboardsFixture fixture;
    // Rows 0 and 1 are given an address without text, rows 2 and 3 none, and row 4 the one real
    // address, so each kind of missing address occurs twice.
    DisplayboardsFixture::seed(fixture.idRace, 0, 1, QVariant(), QString());
    DisplayboardsFixture::seed(fixture.idRace, 1, 1, QVariant(), QString());
    DisplayboardsFixture::seed(fixture.idRace, 2, 1);
    DisplayboardsFixture::seed(fixture.idRace, 3, 1);
    DisplayboardsFixture::seed(fixture.idRace, 4, 1, QVariant(), QStringLiteral("10.0.0.7"));
    fixture.reopen();
    // Empty and unset addresses never match.
    QVERIFY(!fixture.model().checkSameIPAddress());
    QVERIFY(!fixture.model().checkSameRow());
    // A second board on row 4 with the same address trips both checks at once. Its layout differs,
    // which makes no difference to either.
    DisplayboardsFixture::seed(fixture.idRace, 4, 2, QVariant(), QStringLiteral("10.0.0.7"));
    fixture.reopen();
    QVERIFY(fixture.model().checkSameIPAddress());
    QVERIFY(fixture.model().checkSameRow());
}

void TestDisplayboardsModel::displayRolesAskTheLayout()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    DisplayboardsFixture::seed(fixture.idRace, 1, 3, 7);
    DisplayboardsFixture::seed(fixture.idRace, 2, 3);
    // The layout table has no entry 400; this board serves the failure case below.
    DisplayboardsFixture::seed(fixture.idRace, 3, 400);
    fixture.reopen();
    auto &model = fixture.model();

    QVariantMap first = model.getData(0);
    QCOMPARE(first.value("DisplayType").toString(), QStringLiteral("ALGE"));
    QCOMPARE(first.value("Number").toString(), QStringLiteral("1"));
    // Layout 1 has no name for a configured board: its own name.
    QCOMPARE(first.value("Visualization").toString(), QStringLiteral("Bib and time"));
    QCOMPARE(first.value("RowIndex").toLongLong(), 0);
    // Data that was not set stays invalid and is not turned into 0.
    QVERIFY(!first.value("Data").isValid());
    QCOMPARE(first.value("idRace").toString(), fixture.idRace.toString());
    // The board's data is joined to the layout's text: layout 3 with data 7 reads "Ranking
    // position 7", and without data the text stands alone.
    QCOMPARE(model.getData(1).value("Visualization").toString(), QStringLiteral("Ranking position 7"));
    QCOMPARE(model.getData(2).value("Visualization").toString(), QStringLiteral("Ranking position"));

    // A layout the table lacks: invalid values, logged.
    for (int role = 0; role < 3; ++role)
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("DisplayboardsListModelEx::data"));
    // One getData() call reads every role of the row, so this single line produces the three
    // messages expected above.
    QVERIFY(!model.getData(3).value("DisplayType").isValid());

    // A row outside the list still gives a map with a key for each role, holding invalid values,
    // so a caller finds the same keys as for a real row.
    const QVariantMap outside = model.getData(-1);
    QCOMPARE(outside.size(), model.roleNames().size());
    for (const QVariant &value : outside)
        QVERIFY(!value.isValid());
}

void TestDisplayboardsModel::proxyShowsOneRace()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    DisplayboardsFixture::seed(fixture.idRace, 1, 1);
    fixture.reopen();
    UI::DisplayboardsListsProxyModel proxy;
    // Called by hand because no QML engine builds the proxy here.
    proxy.classBegin();
    proxy.setSourceModel(&fixture.model());
    proxy.componentComplete();
    // No race has been chosen yet, and both boards are shown.
    QCOMPARE(proxy.rowCount(), 2);
    // Both boards belong to the fixture's own race, so choosing the other one hides them; choosing
    // the first again brings them back.
    proxy.setIdRace(fixture.otherRace);
    QCOMPARE(proxy.rowCount(), 0);
    proxy.setIdRace(fixture.idRace);
    QCOMPARE(proxy.rowCount(), 2);
}

void TestDisplayboardsModel::otherRaceIsCopiedUnderNewKeys()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    const QString otherKey = DisplayboardsFixture::seed(fixture.otherRace, 2, 3, 5);
    DisplayboardsFixture::seed(fixture.otherRace, 4, 1);
    fixture.reopen();
    auto &model = fixture.model();
    // Replaces the shown list: the race's own board "0:1:-" is gone and the other race's two
    // boards take its place.
    QVERIFY(model.loadFromIdRace(fixture.otherRace));
    QCOMPARE(fixture.shown(), (QStringList{"2:3:5", "4:1:-"}));
    model.saveListToDatabase();
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), (QStringList{"2:3:5", "4:1:-"}));
    // The other race keeps its boards: this is a copy, not a move.
    QCOMPARE(DisplayboardsFixture::stored(fixture.otherRace), (QStringList{"2:3:5", "4:1:-"}));
    // Both races' boards share one table with unique keys, so the copies need keys of their own.
    QVERIFY(model.get(0)->get_Key() != otherKey);
    QCOMPARE(model.getData(0).value("idRace").toString(), fixture.idRace.toString());
}

class TestDisplayboardsDocument : public QObject
{
    Q_OBJECT

private slots:
    void readsBoardsByTheDocumentRules();
    void keysThatAreNoUuidsStayApart();
    void otherDocumentsChangeNothing();
    void writesDifferOnlyInTheirId();
    void failedListKeepsTheOldOne();
    void peersListNeedsTheOperatorsConsent();
    void parameterSurvivesReopening();
    void fileRoundTrip();
};

void TestDisplayboardsDocument::readsBoardsByTheDocumentRules()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 8, 1);
    // Same row and layout as the board above but in the other race, to show that replacing the
    // list is limited to one race.
    DisplayboardsFixture::seed(fixture.otherRace, 8, 1);
    fixture.reopen();
    auto &model = fixture.model();
    // Five entries give three boards. The one without a DisplayboardIndex and the bare 7 are
    // skipped. A RowIndex that is not a whole number, such as "3" in quotes or 2.5, reads as 0,
    // which is why two boards end up on row 0.
    model.convertJSonStringToDisplayboards(UI::Utils::createJsonData(QStringLiteral("Displayboards"), QString(),
                                                                     QString(), array(R"([
        {"idDisplayboard":"{0B4A3C1E-7D2F-4E8A-9C6B-5F1D2E3A4B5C}","RowIndex":1,"DisplayboardIndex":3,
         "Data":4,"IPAddress":"10.0.0.9"},
        {"RowIndex":2},
        {"RowIndex":"3","DisplayboardIndex":1,"IPAddress":5},
        {"RowIndex":2.5,"DisplayboardIndex":1,"Data":null},
        7
    ])"), false));
    QCOMPARE(fixture.shown(), (QStringList{"1:3:4", "0:1:-", "0:1:-"}));
    // The key is brought to one form: braces removed and letters in lower case.
    QCOMPARE(model.get(0)->get_Key(), QStringLiteral("0b4a3c1e-7d2f-4e8a-9c6b-5f1d2e3a4b5c"));
    QCOMPARE(model.get(0)->getIPAddress_(), QStringLiteral("10.0.0.9"));
    // An address of the wrong type, here the number 5, becomes a set but empty text, while an
    // entry without the field leaves the address unset.
    QCOMPARE(model.get(1)->getIPAddress(), boost::optional<QString>(QString()));
    QVERIFY(!model.get(2)->getIPAddress());
    // The model keeps the order of the document; the stored rows are listed in a different order,
    // with row 0 first.
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), (QStringList{"0:1:-", "0:1:-", "1:3:4"}));
    // Another race's boards in the same file stay.
    QCOMPARE(DisplayboardsFixture::stored(fixture.otherRace), QStringList{"8:1:-"});

    // An empty list clears the race's boards.
    model.convertJSonStringToDisplayboards(
        UI::Utils::createJsonData(QStringLiteral("Displayboards"), QString(), QString(), QJsonArray(), false));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(DisplayboardsFixture::stored(fixture.idRace).isEmpty());
}

void TestDisplayboardsDocument::keysThatAreNoUuidsStayApart()
{
    DisplayboardsFixture fixture;
    fixture.model().convertJSonStringToDisplayboards(UI::Utils::createJsonData(
        QStringLiteral("Displayboards"), QString(), QString(), array(R"([
        {"idDisplayboard":"board-1","RowIndex":0,"DisplayboardIndex":1},
        {"idDisplayboard":"board-2","RowIndex":1,"DisplayboardIndex":1}
    ])"), false));
    QCOMPARE(fixture.model().rowCount(), 2);
    // QUuid reads both "board-1" and "board-2" as the null id. Using that as the key would give
    // the two boards the same one, so each must receive a distinct and valid id.
    QVERIFY(fixture.model().get(0)->get_Key() != fixture.model().get(1)->get_Key());
    QVERIFY(!QUuid(fixture.model().get(0)->get_Key()).isNull());
}

void TestDisplayboardsDocument::otherDocumentsChangeNothing()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    fixture.reopen();
    // A well-formed document of another kind. If its entry were applied, the list would show
    // "4:2:-".
    fixture.model().convertJSonStringToDisplayboards(UI::Utils::createJsonData(
        QStringLiteral("Events"), QString(), QString(), array(R"([{"RowIndex":4,"DisplayboardIndex":2}])"), false));
    // Text that holds no document at all leaves the boards alone, unlike a proper document with an
    // empty list, which clears them.
    fixture.model().convertJSonStringToDisplayboards(QString());
    fixture.model().convertJSonStringToDisplayboards(QStringLiteral("{not json"));
    QCOMPARE(fixture.shown(), QStringList{"0:1:-"});
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), QStringList{"0:1:-"});
}

void TestDisplayboardsDocument::writesDifferOnlyInTheirId()
{
    DisplayboardsFixture fixture;
    const QString key = DisplayboardsFixture::seed(fixture.idRace, 0, 3, 2, QStringLiteral("10.0.0.1"));
    DisplayboardsFixture::seed(fixture.idRace, 1, 1);
    fixture.reopen();
    const QString first = fixture.model().convertToJSonString(false);
    const QString second = fixture.model().convertToJSonString(false);
    QVERIFY(first != second);
    // Takes out the one part that may differ between two writes, after checking that it is a real
    // UUID. Otherwise it returns an empty object.
    const auto withoutId = [](const QString &text) {
        QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
        QJsonObject header = object.value("Header").toObject();
        if (QUuid(header.value("ID").toString()).isNull())
            return QJsonObject();
        header.remove("ID");
        // The header taken above is a copy, so it has to be put back for the removal to show in
        // the document.
        object.insert("Header", header);
        return object;
    };
    // Without this check two documents lacking a valid id would both come back empty and compare
    // as equal.
    QVERIFY(!withoutId(first).isEmpty());
    QCOMPARE(withoutId(first), withoutId(second));
    const QJsonObject board = withoutId(first).value("Data").toArray().at(0).toObject();
    // Compares the whole object, so an extra or missing field fails too. Row, layout and data are
    // written as numbers, and the key as it is stored.
    QCOMPARE(board, (QJsonObject{{"idDisplayboard", key},
                                 {"RowIndex", 0},
                                 {"DisplayboardIndex", 3},
                                 {"Data", 2},
                                 {"IPAddress", "10.0.0.1"}}));
    // Written as compact JSON; the seeded values contain no spaces themselves, so one found here
    // would come from the formatting.
    QVERIFY(!first.contains(QLatin1Char(' ')));
    // Passing true frames the text for sending: 0x09 in front and 0x02 at the end.
    const QString framed = fixture.model().convertToJSonString(true);
    QVERIFY(framed.startsWith(QChar(0x09)) && framed.endsWith(QChar(0x02)));
}

void TestDisplayboardsDocument::failedListKeepsTheOldOne()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    DisplayboardsFixture::seed(fixture.idRace, 1, 3, 6);
    fixture.reopen();
    // The second board repeats the first one's key: the store refuses it midway.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
    // The same refusal is logged a second time.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("UNIQUE"));
    fixture.model().convertJSonStringToDisplayboards(UI::Utils::createJsonData(
        QStringLiteral("Displayboards"), QString(), QString(), array(R"([
        {"idDisplayboard":"0b4a3c1e-7d2f-4e8a-9c6b-5f1d2e3a4b5c","RowIndex":5,"DisplayboardIndex":1},
        {"idDisplayboard":"0b4a3c1e-7d2f-4e8a-9c6b-5f1d2e3a4b5c","RowIndex":6,"DisplayboardIndex":1}
    ])"), false));
    // The first board of the document was acceptable on its own, yet no "5:1:-" appears. The list
    // is taken over whole or not at all, in the model and in the file alike.
    QCOMPARE(fixture.shown(), (QStringList{"0:1:-", "1:3:6"}));
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), (QStringList{"0:1:-", "1:3:6"}));
}

void TestDisplayboardsDocument::peersListNeedsTheOperatorsConsent()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 1);
    fixture.reopen();
    // The bare list, without the header that the document tests wrap around it.
    const QJsonArray received = array(R"([{"RowIndex":2,"DisplayboardIndex":3}])");
    // The permission is static and so shared by every race in the process. The test switches it
    // off again at the end, so that later tests do not inherit it.
    UI::RunningRace::setNetCommandsAllowed(false);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("was not applied"));
    fixture.model().convertJSonArray(received);
    // Without permission the received list is dropped with a warning, and the seeded board stays.
    QCOMPARE(fixture.shown(), QStringList{"0:1:-"});

    // From the link's own thread, once allowed.
    UI::RunningRace::setNetCommandsAllowed(true);
    QThread *worker = QThread::create([&] { fixture.model().convertJSonArray(received); });
    worker->start();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    // Deleted only after the wait has seen it finish, since destroying a running QThread aborts
    // the program.
    delete worker;
    UI::RunningRace::setNetCommandsAllowed(false);
    QCOMPARE(fixture.shown(), QStringList{"2:3:-"});
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), QStringList{"2:3:-"});
}

void TestDisplayboardsDocument::parameterSurvivesReopening()
{
    DisplayboardsFixture fixture;
    fixture.model().set(QVariant(), 3, 2);
    fixture.model().set(QVariant(), 1);
    // Writes the list to the race parameter as well, a second copy beside the table.
    fixture.race().saveDisplayboards();
    const QStringList before = fixture.shown();
    // The table alone is lost; the race parameter brings the list back.
    DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Displayboards"));
    fixture.reopen();
    // Reopening alone reads just the emptied table; the parameter comes into play with the
    // explicit load below.
    QCOMPARE(fixture.model().rowCount(), 0);
    fixture.race().loadDisplayboards(fixture.idRace);
    QCOMPARE(fixture.shown(), before);
    // Loading from the parameter also fills the table again, so the next opening finds the boards
    // there.
    QCOMPARE(DisplayboardsFixture::stored(fixture.idRace), before);
}

void TestDisplayboardsDocument::fileRoundTrip()
{
    DisplayboardsFixture fixture;
    DisplayboardsFixture::seed(fixture.idRace, 0, 4);
    DisplayboardsFixture::seed(fixture.idRace, 1, 3, 2);
    fixture.reopen();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boards.json"));
    QVERIFY(fixture.model().exportToFile(path));
    // The folder "missing" does not exist and is not created, so the export answers false.
    QVERIFY(!fixture.model().exportToFile(dir.filePath(QStringLiteral("missing/boards.json"))));
    // Empties the list first, so that what is shown after the import can come only from the file.
    fixture.model().set(0, QVariant());
    fixture.model().set(1, QVariant());
    QVERIFY(fixture.model().importFromFile(path));
    QCOMPARE(fixture.shown(), (QStringList{"0:4:-", "1:3:2"}));
    QVERIFY(fixture.board().hasOSM6() && fixture.board().hasAlge());
    // A file that does not exist is reported by the answer false.
    QVERIFY(!fixture.model().importFromFile(dir.filePath(QStringLiteral("none.json"))));
}

template struct DravoTest::Registration<TestDisplayboardsModel>;
template struct DravoTest::Registration<TestDisplayboardsDocument>;

#include "tst_displayboards.moc"
