// Hippodrome sequences: the CSV file against a golden written from its
// format (whole seconds, quoted fields, UTF-8), what the reader refuses
// (naming the line), the page's JSON text, the list and file of a program
// object in a temporary documents folder, choosing a course (laps and speed
// lengths), and the intake's matching of an input to its passage, also while
// the page replaces the list.

#include "testmain.h"
#include "trywait.h"

#include "stopwatchloop.h"

#include "entities/vek3enum.h"
#include "programs/simplestopwatch/hippodromesequence.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

using Item = HippodromeSequenceItem;
using Sequence = HippodromeSequence;

// Ticks in one second, so 60 * S is 3000000. In 32 bits the last whole second that fits is 42949
// (2147450000 ticks); 42950 would be 2147500000, above 2147483647.
constexpr qint32 S = 50000;

// A golden file that is missing or can't be opened gives an empty array, so the caller has to
// check for that before comparing.
QByteArray golden()
{
    QFile file(QFINDTESTDATA("golden/hippodrome_sequences.csv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The items' braces are filled in the order fromTime, toTime, distance, physicalChannel, which is
// not the column order of the CSV file: {0, 60 * S, 800, 4} is input 4 from 0 to 60 s at 800 m.
Sequence course(const QString &code, const QString &name, qint32 total, const QVector<Item> &items)
{
    Sequence sequence;
    sequence.code = code;
    sequence.name = name;
    sequence.totalDistance = total;
    sequence.items = items;
    return sequence;
}

// "code|name|total|channel:from-to:distance ..." per course, "; " between.
QString describe(const HippodromeSequences &sequences)
{
    // Times are printed in ticks, not seconds. A course without passages ends in a bare "|", so an
    // empty one reads "||0|".
    QStringList courses;
    for (const Sequence &sequence : sequences) {
        QStringList items;
        for (const Item &item : sequence.items)
            items << QStringLiteral("%1:%2-%3:%4")
                         .arg(item.physicalChannel)
                         .arg(item.fromTime)
                         .arg(item.toTime)
                         .arg(item.distance);
        courses << QStringLiteral("%1|%2|%3|%4")
                       .arg(sequence.code, sequence.name)
                       .arg(sequence.totalDistance)
                       .arg(items.join(QLatin1Char(' ')));
    }
    return courses.join(QStringLiteral("; "));
}

const QByteArray HEADER = "Code;Name;TotalDistance[m];PhysicalChannel;FromTime[s];ToTime[s];Distance[m]\n";

QString filePath()
{
    return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).first()
        + QStringLiteral("/Tessaro/Dravo/HippodromeSequences.csv");
}

QByteArray fileBytes()
{
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// QVERIFY and QCOMPARE return from the function they stand in, so this helper has to be void, and
// a failure here ends the helper but not the test that called it.
void writeFile(const QByteArray &bytes)
{
    // The folder may not exist yet, and opening a file for writing doesn't create it.
    QDir().mkpath(QFileInfo(filePath()).path());
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Each inner list is a course and each number in it a passage's distance in metres. json({{800,
// 400, 0}, {500}}) gives C1 with three passages and C2 with one, all on input 3 and without a time
// window.
QString json(const QVector<QVector<int>> &itemsOfCourses, int total = 1200)
{
    QJsonArray courses;
    int n = 0;
    for (const QVector<int> &distances : itemsOfCourses) {
        QJsonArray items;
        for (int distance : distances)
            items.append(QJsonObject{{QStringLiteral("PhysicalChannel"), 3},
                                     {QStringLiteral("FromTime"), 0},
                                     {QStringLiteral("ToTime"), 0},
                                     {QStringLiteral("Distance"), distance}});
        ++n;
        courses.append(QJsonObject{{QStringLiteral("Code"), QStringLiteral("C%1").arg(n)},
                                   {QStringLiteral("Name"), QStringLiteral("Course %1").arg(n)},
                                   {QStringLiteral("TotalDistance"), total},
                                   {QStringLiteral("Items"), items}});
    }
    return QString::fromUtf8(QJsonDocument(courses).toJson(QJsonDocument::Compact));
}


// Input 4 is the first of two passages on the one course, the second of
// three on the other.
const QString TWO_PASSAGES = QStringLiteral("[{\"Items\":[{\"PhysicalChannel\":4},{\"PhysicalChannel\":3}]}]");
// The lists differ in what input 4 is, passage 1 or 2, and in the number of passages, 2 or 3. Two
// passages is also the number of the stop on the shorter course, so a list of one taken with the
// stop of the other would show in the answer.
const QString THREE_PASSAGES =
    QStringLiteral("[{\"Items\":[{\"PhysicalChannel\":2},{\"PhysicalChannel\":4},{\"PhysicalChannel\":3}]}]");

// Asks the worker from a thread of its own, as the intake does, which passage
// input 4 at S is, while this thread replaces the list rounds times (b on
// odd rounds, a on even ones) and then runs between; counts the answers
// wrong names, -1 when a list was refused.
int wrongAnswersWhileReplaced(SimpleStopwatchThread &worker, PrgSimpleStopwatch &program, const QString &a,
                              const QString &b, int rounds, const std::function<bool(bool, qint64)> &wrong,
                              const std::function<void()> &between = {})
{
    // These three are shared by both threads without a lock, so they must be atomic. They are
    // declared before the thread that captures them by reference, and the join below comes before
    // they go out of scope.
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    std::atomic<int> wrongs{0};
    std::thread intake([&] {
        while (!done) {
            // A new event for each question, because the worker writes its answer into the event's
            // logical channel.
            auto impulse = Entities::EntityPtr<Entities::Event>::create();
            impulse->setTicks(boost::optional<qint64>(S));
            impulse->setPhysicalChannel(4);
            const bool accepted = worker.assignHippodromeChannel(impulse);
            if (wrong(accepted, impulse->getLogicalChannel()))
                ++wrongs;
            ++asked;
        }
    });
    // A refused list ends the loop instead of returning at once: destroying a std::thread that was
    // not joined terminates the program.
    bool refused = false;
    for (int i = 0; i < rounds && !refused; ++i) {
        // With an even number of rounds the last index is odd, so b is the list left in place: 20
        // rounds end at i = 19.
        refused = !program.setListHippodromeSequence(i % 2 ? b : a);
        if (between)
            between();
    }
    // The replacements may be over before the new thread has asked anything. Waiting for 100
    // questions keeps a result of 0 from meaning that nothing was asked.
    while (asked < 100)
        QThread::yieldCurrentThread();
    // Must be set before the join, as the intake's loop has no other end.
    done = true;
    intake.join();
    return refused ? -1 : wrongs.load();
}

} // namespace

// --- the file format and the page's text, without a program

class TestHippodromeFormat : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile();
    // Qt Test runs a slot once per row of the slot with the same name and "_data", so the columns
    // added there must match the names and types that QFETCH asks for.
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void namesRoundTripAndPythonReadsThem();
    void pageText_data();
    void pageText();
};

void TestHippodromeFormat::goldenFile()
{
    const QByteArray expected = golden();
    QVERIFY(!expected.isEmpty());
    // The two courses "A" have B between them, so their lines don't follow each other in the file
    // and they stay two courses. The other names bring the characters that need quoting: a
    // semicolon, a double quote and a line end.
    const HippodromeSequences written = {
        course("A", "Track A", 1200,
               {{0, 60 * S, 800, 4}, {20 * S, 89 * S + S * 99 / 100, 400, 2}, {0, 0, 0, 3}}),
        course("B", "Mile; the long one", 1609, {{0, 0, 0, 3}}),
        // Without passages: no line.
        course("X", "Empty", 100, {}),
        course("A", QStringLiteral("Prix d'\u00e9t\u00e9"), 2000, {{90 * S, 0, 0, 3}}),
        course("D", "The \"Derby\"", 2400, {{0, 42949 * S, 0, 5}}),
        course("E", "Two\nlines", 10, {{0, 0, 0, 1}}),
    };
    // Compared byte for byte, so line ends, quoting and encoding count as well as the values.
    QCOMPARE(HippodromeFormat::writeCsv(written), expected);

    // 89.99 s was written 89 and reads back as 89 s; the empty course is gone.
    HippodromeSequences read;
    QString error;
    QVERIFY2(HippodromeFormat::readCsv(expected, &read, &error), qPrintable(error));
    HippodromeSequences back = written;
    // Written as 89 * S + S * 99 / 100 = 4499500 ticks; the file holds the whole second 89, which
    // is 4450000 ticks. The rest is cut off, not rounded to 90.
    back[0].items[1].toTime = 4450000;
    // Index 2 is the course without passages, which has no line in the file.
    back.removeAt(2);
    // The text comparison comes first because its failure shows which value differs; the one after
    // it compares the structures themselves.
    QCOMPARE(describe(read), describe(back));
    QVERIFY(read == back);
}

void TestHippodromeFormat::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one passage") << HEADER + "A;Track A;1200;3;0;60;800\n"
                                 << "A|Track A|1200|3:0-3000000:800";
    QTest::newRow("no line end at the end") << HEADER + "A;Track A;1200;3;0;60;800"
                                            << "A|Track A|1200|3:0-3000000:800";
    QTest::newRow("an empty file") << QByteArray() << "";
    QTest::newRow("the header only") << HEADER << "";
    // Lines are gathered into a course while the code stays the same from one line to the next.
    // Another code in between starts a new course, even when the first code comes back later.
    QTest::newRow("one code on two lines apart: two courses")
        << HEADER + "A;Track A;1200;3;0;0;800\nB;Track B;900;3;0;0;0\nA;Track A;1200;4;0;0;0\n"
        << "A|Track A|1200|3:0-0:800; B|Track B|900|3:0-0:0; A|Track A|1200|4:0-0:0";
    QTest::newRow("a following line's name and total are the first line's")
        << HEADER + "A;Track A;1200;3;0;0;800\nA;Other;5;4;0;0;0\n"
        << "A|Track A|1200|3:0-0:800 4:0-0:0";
    // The line ends are replaced after the text is put together, so the header gets CR LF as well.
    QByteArray crlf = HEADER + "A;Track A;1200;3;0;60;800\nA;Track A;1200;4;1;2;0\n";
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF line ends") << crlf << "A|Track A|1200|3:0-3000000:800 4:50000-100000:0";
    QTest::newRow("a byte-order mark and blank lines at the end")
        << "\xef\xbb\xbf" + HEADER + "A;B;1;2;3;4;5\n\n\r\n" << "A|B|1|2:150000-200000:5";
    // Seconds are bounded by 32-bit ticks (42949 * 50000 = 2147450000) and metres by their
    // centimetres in unsigned 32 bits (42949672 * 100 = 4294967200). One more of either would not
    // fit.
    QTest::newRow("the largest values") << HEADER + "A;B;42949672;2147483647;42949;42949;42949672\n"
                                        << "A|B|42949672|2147483647:2147450000-2147450000:42949672";
}

void TestHippodromeFormat::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // Starts with a course in the list, so the rows also show that a successful read replaces the
    // list instead of adding to it. For an empty file the result must be empty.
    HippodromeSequences read = {course("old", "old", 1, {})};
    QString error;
    QVERIFY2(HippodromeFormat::readCsv(bytes, &read, &error), qPrintable(error));
    QCOMPARE(describe(read), expected);
}

void TestHippodromeFormat::refuses_data()
{
    // The messages are parts of the whole text, since refuses() looks for them with contains().
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QByteArray good = "A;Track A;1200;3;0;60;800\n";
    // 50000 s would be 2500000000 ticks, more than a signed 32-bit number holds. The good line
    // before it makes the reported number 3: header, good line, bad line.
    QTest::newRow("a 50,000 s window") << HEADER + good + "A;Track A;1200;3;0;50000;0\n"
                                       << "Line 3, ToTime[s]: 50000 is above 42949";
    QTest::newRow("a short line") << HEADER + good + "A;Track A;1200;3;0;60\n" << "Line 3: 6 fields, 7 expected";
    QTest::newRow("a long line (an unquoted ';' in a name)") << HEADER + "A;Track; A;1200;3;0;60;800\n"
                                                             << "Line 2: 8 fields, 7 expected";
    // An empty line counts as one empty field. Blank lines are accepted at the end of the file, as
    // reads_data has them, but not before another passage.
    QTest::newRow("a blank line between") << HEADER + "\n" + good << "Line 2: 1 fields, 7 expected";
    // The last character of 6O is a capital letter O, not a zero.
    QTest::newRow("a letter") << HEADER + "A;Track A;1200;3;0;6O;800\n" << "Line 2, ToTime[s]: \"6O\" is not a whole number";
    QTest::newRow("a decimal") << HEADER + "A;Track A;1200;3;0.5;60;800\n"
                               << "Line 2, FromTime[s]: \"0.5\" is not a whole number";
    QTest::newRow("an empty value") << HEADER + "A;Track A;;3;0;60;800\n"
                                    << "Line 2, TotalDistance[m]: \"\" is not a whole number";
    QTest::newRow("a negative value") << HEADER + "A;Track A;1200;-3;0;60;800\n"
                                      << "Line 2, PhysicalChannel: \"-3\" is negative";
    // One metre above the largest value in reads_data: 42949673 * 100 = 4294967300, past
    // 4294967295.
    QTest::newRow("a distance whose centimetres leave 32 bits") << HEADER + "A;Track A;1200;3;0;60;42949673\n"
                                                                << "Line 2, Distance[m]: 42949673 is above 42949672";
    QTest::newRow("a channel beyond 32 bits") << HEADER + "A;Track A;1200;2147483648;0;60;800\n"
                                              << "Line 2, PhysicalChannel: 2147483648 is above 2147483647";
    QTest::newRow("no header") << good << "Line 1: the header is not";
    QTest::newRow("a wrong header") << "Code;Name;TotalDistance;PhysicalChannel;FromTime;ToTime;Distance\n" + good
                                    << "Line 1: the header is not";
    QTest::newRow("a quote not closed") << HEADER + "A;\"Track A;1200;3;0;60;800\n" << "Line 2: a quote is not closed";
    QTest::newRow("text after a closing quote") << HEADER + "A;\"Track\" A;1200;3;0;60;800\n"
                                                << "Line 2: text after a closing quote";
    // The bytes are the Latin-1 form of the accented letters; followed by plain ASCII they are no
    // valid UTF-8 sequence.
    QTest::newRow("not UTF-8") << HEADER + "A;Prix d'\xe9t\xe9;1200;3;0;60;800\n" << "not UTF-8";
    // One byte above the cap. The text has no valid header either, so the expected message also
    // fixes that the size is judged before the content.
    QTest::newRow("larger than the cap") << QByteArray(int(HippodromeFormat::MAX_BYTES) + 1, 'x') << "larger than";
}

void TestHippodromeFormat::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const HippodromeSequences before = {course("old", "old", 1, {{0, 0, 0, 1}})};
    HippodromeSequences read = before;
    QString error;
    QVERIFY(!HippodromeFormat::readCsv(bytes, &read, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The reader must leave the caller's list as it was when it refuses, including when good lines
    // came before the bad one.
    QVERIFY(read == before);
}

void TestHippodromeFormat::namesRoundTripAndPythonReadsThem()
{
    // Each string serves as code and as name, so both columns are tested with a separator, quotes,
    // non-ASCII letters and a CR LF inside the field. The codes differ, so no two lines join into
    // one course.
    const QStringList names = {QStringLiteral("a;b"), QStringLiteral("say \"go\""), QStringLiteral("\u00e9t\u00e9"),
                               QStringLiteral("two\r\nlines"), QStringLiteral("\"")};
    HippodromeSequences written;
    for (int i = 0; i < names.size(); ++i)
        written << course(names.at(i), names.at(i), 100 + i, {{0, 0, i, 3}});
    const QByteArray bytes = HippodromeFormat::writeCsv(written);
    HippodromeSequences read;
    QString error;
    QVERIFY2(HippodromeFormat::readCsv(bytes, &read, &error), qPrintable(error));
    QCOMPARE(describe(read), describe(written));

    // A second, independent CSV reader checks that the quoting is the common one and not merely
    // what our own reader accepts. Without python3 the round trip above has still been tested.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QProcess process;
    // newline='' keeps Python from changing the CR LF inside a quoted name. The rows come back as
    // JSON, which json.dumps writes in ASCII by default, so the console's encoding plays no part.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv, io, json, sys\n"
                                          "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                          "rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=';'))\n"
                                          "sys.stdout.write(json.dumps(rows))\n")});
    QVERIFY(process.waitForStarted());
    process.write(bytes);
    // The script reads its input to the end. Without closing the channel it would go on waiting,
    // and waitForFinished would run into its timeout.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // One row more than there are names, for the header; hence the i + 1 below.
    QCOMPARE(rows.size(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i) {
        const QJsonArray row = rows.at(i + 1).toArray();
        QCOMPARE(row.size(), 7);
        QCOMPARE(row.at(0).toString(), names.at(i));
        QCOMPARE(row.at(1).toString(), names.at(i));
        QCOMPARE(row.at(6).toString(), QString::number(i));
    }
}

void TestHippodromeFormat::pageText_data()
{
    // An expected text that starts with "!" means that the input must be refused, and the rest of
    // it is a part of the error message.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The page's times are ticks already and are taken as they are, unlike the seconds of the CSV
    // file: 3000000 stays 3000000.
    QTest::newRow("a course") << "[{\"Code\":\"A\",\"Name\":\"Track A\",\"TotalDistance\":1200,\"Items\":"
                                 "[{\"PhysicalChannel\":3,\"FromTime\":0,\"ToTime\":3000000,\"Distance\":800}]}]"
                              << "A|Track A|1200|3:0-3000000:800";
    QTest::newRow("missing values are 0 and empty") << "[{\"Items\":[{}]},{}]" << "||0|0:0-0:0; ||0|";
    QTest::newRow("an empty list") << "[]" << "";
    QTest::newRow("invalid JSON") << "[{\"Code\":" << "!not a JSON array";
    QTest::newRow("an object, not a list") << "{\"Code\":\"A\"}" << "!not a JSON array";
    QTest::newRow("a course that is no object") << "[1]" << "!Course 1 is not an object";
    QTest::newRow("a negative time") << "[{\"Items\":[{\"FromTime\":-1}]}]"
                                     << "!Course 1, passage 1: FromTime is not a whole number";
    QTest::newRow("a fraction") << "[{\"Items\":[{\"ToTime\":1.5}]}]" << "!passage 1: ToTime is not a whole number";
    // 2147483648 is one above the largest signed 32-bit number.
    QTest::newRow("a time beyond 32 bits") << "[{\"Items\":[{\"ToTime\":2147483648}]}]"
                                           << "!ToTime is not a whole number from 0 to 2147483647";
    QTest::newRow("a distance beyond its cap") << "[{\"TotalDistance\":42949673}]"
                                               << "!TotalDistance is not a whole number";
    // Digits inside a JSON string are not converted; the value has to be a JSON number.
    QTest::newRow("a number as text") << "[{\"Items\":[{\"Distance\":\"800\"}]}]" << "!Distance is not a whole number";
    QTest::newRow("a code that is no text") << "[{\"Code\":5}]" << "!Course 1: Code is not a text";
    QTest::newRow("items that are no list") << "[{\"Items\":{}}]" << "!Course 1: Items is not a list";
}

void TestHippodromeFormat::pageText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    HippodromeSequences read;
    QString error;
    const bool accepted = HippodromeFormat::readJson(text.toUtf8(), &read, &error);
    if (expected.startsWith(QLatin1Char('!'))) {
        QVERIFY(!accepted);
        QVERIFY2(error.contains(expected.mid(1)), qPrintable(error));
        return;
    }
    QVERIFY2(accepted, qPrintable(error));
    QCOMPARE(describe(read), expected);
    // What QML reads is what it sent.
    const QJsonArray back = QJsonArray::fromVariantList(HippodromeFormat::toVariantList(read));
    HippodromeSequences again;
    QVERIFY(HippodromeFormat::readJson(QJsonDocument(back).toJson(), &again, &error));
    QVERIFY(again == read);
}

// --- a program object's list and file, and the course chosen, in a
// hippodrome race whose page runs the worker

class TestHippodromeSequences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void choosingACourseSetsLapsAndSpeedLengths();
    void listSavedAndLoaded();
    void noFileAndHeaderOnly();
    void refusedFileKeepsListAndFile_data();
    void refusedFileKeepsListAndFile();
    void refusedTextKeepsListAndFile();
    void failedSaveIsReported();
    void indexPastAShortenedList();
    void anInputMeetsEachCourseWithItsOwnStop();

private:
    PrgSimpleStopwatch &program() { return m_loop->program(); }

    // The application is declared before the loop, so the loop is also destroyed first when the
    // members go without cleanupTestCase.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<StopwatchLoop> m_loop;
};

// Runs once for the class, so the tests share one program and one race; init() puts the list back
// to empty before each of them.
void TestHippodromeSequences::initTestCase()
{
    m_shared = StopwatchTest::sharedApplication();
    m_loop = std::make_unique<StopwatchLoop>(QStringLiteral("SS_IP"));
    QVERIFY(m_loop->isRunning());
    QCOMPARE(program().getConfiguration(), SSEnum::CRONO_IPPODROMI);
}

void TestHippodromeSequences::cleanupTestCase()
{
    // The reverse of the order of creation: the loop was made while the shared application existed
    // and goes before it.
    m_loop.reset();
    m_shared.reset();
}

void TestHippodromeSequences::init()
{
    // Loading without a file empties the list and sets the chosen index to -1, so no course of an
    // earlier test is left, either in memory or on disk.
    QFile::remove(filePath());
    QVERIFY(program().loadHippodromeSequence());
}

void TestHippodromeSequences::choosingACourseSetsLapsAndSpeedLengths()
{
    QSignalSpy codes(&program(), &PrgSimpleStopwatch::hippodromeCodesChanged);
    QVERIFY(program().setListHippodromeSequence(json({{800, 400, 0}, {500}})));
    QCOMPARE(codes.count(), 1);
    // None was chosen: the first is.
    QCOMPARE(program().getCurrentHippodromeSequence(), 0);
    QCOMPARE(program().getCurrentHippodromeSequenceName(), QStringLiteral("Course 1"));
    QCOMPARE(program().getHippodromeCodes(), (QVariantList{QStringLiteral("C1"), QStringLiteral("C2")}));
    RunningRace &race = m_loop->race();
    // The lengths are centimetres between neighbouring passages, with distances counted as what is
    // left to run. From 1200 m: the whole is 120000, then 1200 - 800, 800 - 400 and 400 - 0 give
    // 40000 each. The last passage stands under 65535, the stop's channel, and not under 3.
    const QMap<int, uint> expected = {{0, 120000}, {1, 40000}, {2, 40000}, {65535, 40000}};
    QCOMPARE(race.averageSpeedLength.get(), expected);
    DRAVO_TRY_COMPARE(race.lapToBeStop(), 3u);
    QCOMPARE(program().currentLapToBeStop.load(), 3);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentHippodromeSequence"), -9), 0);

    program().setCurrentHippodromeSequence(1);
    // The single passage at 500 m is the stop: 1200 - 500 = 700 m, or 70000 cm. Entries 1 and 2 of
    // the first course must be gone, not just overwritten.
    QCOMPARE(race.averageSpeedLength.get(), (QMap<int, uint>{{0, 120000}, {65535, 70000}}));
    DRAVO_TRY_COMPARE(race.lapToBeStop(), 1u);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("CurrentHippodromeSequence"), -9), 1);
    QCOMPARE(program().getCurrentHippodromeSequenceName(), QStringLiteral("Course 2"));
}

void TestHippodromeSequences::listSavedAndLoaded()
{
    // A course without passages is kept until the list is read back.
    QVERIFY(program().setListHippodromeSequence(json({{800, 0}, {}, {300}})));
    QCOMPARE(program().getListHippodromeSequence().size(), 3);
    // C2 has no passage and so no line, although the list in memory still holds it.
    QCOMPARE(fileBytes(), HEADER + "C1;Course 1;1200;3;0;0;800\nC1;Course 1;1200;3;0;0;0\nC3;Course 3;1200;3;0;0;300\n");
    QVERIFY(program().loadHippodromeSequence());
    const QVariantList list = program().getListHippodromeSequence();
    QCOMPARE(list.size(), 2);
    // C3 was third and is now second, because the empty course is missing from the file.
    QCOMPARE(list.at(1).toMap().value(QStringLiteral("Code")).toString(), QStringLiteral("C3"));
    QCOMPARE(list.at(0).toMap().value(QStringLiteral("Items")).toList().size(), 2);
}

void TestHippodromeSequences::noFileAndHeaderOnly()
{
    QVERIFY(program().setListHippodromeSequence(json({{0}})));
    QCOMPARE(program().getCurrentHippodromeSequence(), 0);

    QFile::remove(filePath());
    // A missing file is no error: the load succeeds with an empty list, and the index goes from 0
    // to -1.
    QVERIFY(program().loadHippodromeSequence());
    QVERIFY(program().getListHippodromeSequence().isEmpty());
    QCOMPARE(program().getCurrentHippodromeSequence(), -1);

    QVERIFY(program().setListHippodromeSequence(json({{0}})));
    writeFile(HEADER);
    // Created after the list was set, so the one signal counted comes from the load.
    QSignalSpy codes(&program(), &PrgSimpleStopwatch::hippodromeCodesChanged);
    QVERIFY(program().loadHippodromeSequence());
    QCOMPARE(codes.count(), 1);
    QVERIFY(program().getListHippodromeSequence().isEmpty());
    QCOMPARE(program().getCurrentHippodromeSequence(), -1);
    QVERIFY(program().getHippodromeSequenceError().isEmpty());
}

void TestHippodromeSequences::refusedFileKeepsListAndFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("a 50,000 s window") << HEADER + "A;B;1;3;0;50000;0\n" << "Line 2, ToTime[s]";
    // The first passage is good. Nothing of it may reach the list when a later line is refused.
    QTest::newRow("a short line") << HEADER + "A;B;1;3;0;5;0\nA;B;1;3\n" << "Line 3: 4 fields";
    QTest::newRow("a letter") << HEADER + "A;B;x;3;0;5;0\n" << "Line 2, TotalDistance[m]";
}

void TestHippodromeSequences::refusedFileKeepsListAndFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QVERIFY(program().setListHippodromeSequence(json({{800, 0}})));
    const QVariantList list = program().getListHippodromeSequence();
    writeFile(bytes);
    QSignalSpy codes(&program(), &PrgSimpleStopwatch::hippodromeCodesChanged);
    // Announced before the call, since the warning comes during the load.
    DravoTest::expectMessage(QtWarningMsg, message);
    QVERIFY(!program().loadHippodromeSequence());
    QVERIFY2(program().getHippodromeSequenceError().contains(message), qPrintable(program().getHippodromeSequenceError()));
    QCOMPARE(program().getListHippodromeSequence(), list);
    QCOMPARE(program().getCurrentHippodromeSequence(), 0);
    QCOMPARE(codes.count(), 0);
    // The refused file stays as it was found. Saving the kept list over it would destroy what the
    // user may still want to correct.
    QCOMPARE(fileBytes(), bytes);
}

void TestHippodromeSequences::refusedTextKeepsListAndFile()
{
    QVERIFY(program().setListHippodromeSequence(json({{800, 0}})));
    const QVariantList list = program().getListHippodromeSequence();
    const QByteArray file = fileBytes();
    // The first text is broken JSON, the second is valid JSON with a value that is refused; both
    // must leave the list and the file alone.
    for (const QString &text : {QStringLiteral("[{\"Code\":"), QStringLiteral("[{\"TotalDistance\":-5}]")}) {
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("were not changed"));
        QVERIFY(!program().setListHippodromeSequence(text));
        QVERIFY(!program().getHippodromeSequenceError().isEmpty());
        QCOMPARE(program().getListHippodromeSequence(), list);
        QCOMPARE(fileBytes(), file);
    }
}

void TestHippodromeSequences::failedSaveIsReported()
{
    // A folder where the file should be: nothing can be written there.
    QVERIFY(QDir().mkpath(filePath()));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("was not saved"));
    QVERIFY(!program().setListHippodromeSequence(json({{0}})));
    QVERIFY(program().getHippodromeSequenceError().contains(QStringLiteral("was not saved")));
    // With the folder gone the same path can be written again, and the successful save must also
    // clear the earlier error.
    QVERIFY(QDir().rmdir(filePath()));
    QVERIFY(program().saveHippodromeSequence());
    QVERIFY(program().getHippodromeSequenceError().isEmpty());
}

void TestHippodromeSequences::indexPastAShortenedList()
{
    QVERIFY(program().setListHippodromeSequence(json({{0}, {0}, {800, 0}})));
    program().setCurrentHippodromeSequence(2);
    // Leaves one course, whose index is 0, while index 2 is still chosen. Code that uses the index
    // must therefore check it against the list's size.
    writeFile(HEADER + "A;B;1;3;0;0;0\n");
    QVERIFY(program().loadHippodromeSequence());
    // Kept, designating nothing.
    QCOMPARE(program().getCurrentHippodromeSequence(), 2);
    QVERIFY(!program().currentHippodromeItems());
    QVERIFY(program().getCurrentHippodromeSequenceName().isEmpty());
}

void TestHippodromeSequences::anInputMeetsEachCourseWithItsOwnStop()
{
    // Input 4 is never the stop, whichever course the intake meets while the
    // page replaces the list.
    QVERIFY(program().setListHippodromeSequence(TWO_PASSAGES));
    QCOMPARE(program().currentLapToBeStop.load(), 2);
    SimpleStopwatchThread &worker = m_loop->worker();
    // An input without a start is refused, and then no answer could ever be a stop. With this
    // start at 0 the input at S comes after 1 s.
    auto start = Entities::EntityPtr<Entities::Event>::create();
    start->setTicks(boost::optional<qint64>(0));
    {
        // The loop runs this worker, so its events may be touched by another thread and are
        // changed under the lock.
        QMutexLocker lock(&worker.eventMutex);
        worker.currentEvent = start;
    }
    // A failing QCOMPARE returns from the test at once; the guard takes the start out in that case
    // too, so that later code doesn't find it in the shared worker.
    const auto noStart = qScopeGuard([&] {
        QMutexLocker lock(&worker.eventMutex);
        worker.currentEvent.reset();
    });
    // Input 4 would be the stop if the three-passage list, where it is passage 2, were used with
    // the stop at lap 2 of the shorter course. The list and its stop must therefore be seen
    // together.
    const auto stop = [](bool accepted, qint64 channel) { return accepted && channel == Vek3Enum::QSTOP; };
    QCOMPARE(wrongAnswersWhileReplaced(worker, program(), THREE_PASSAGES, TWO_PASSAGES, 20, stop), 0);
    // The 20 rounds end with TWO_PASSAGES, so the stop is back at 2.
    QCOMPARE(program().currentLapToBeStop.load(), 2);
}

// --- which passage an input is, as the intake asks the worker

class TestHippodromeMatching : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passages_data();
    void passages();
    void noCourseChosenAcceptsUnchanged();
    void listReplacedWhileTheIntakeAsks();

private:
    std::unique_ptr<PrgSimpleStopwatch> m_program;
    std::unique_ptr<SimpleStopwatchThread> m_worker;
};

void TestHippodromeMatching::init()
{
    // A program and a worker made for each row, without a race or page. They point at each other,
    // so the program comes first and gets its pointer once the worker exists.
    m_program = std::make_unique<PrgSimpleStopwatch>();
    m_program->configuration = SSEnum::CRONO_IPPODROMI;
    m_worker = std::make_unique<SimpleStopwatchThread>(m_program.get());
    m_program->worker = m_worker.get();
    // Five passages: 1 on input 4 from 10 s, 2 on input 2 from 20 s to 40 s,
    // 3 on input 2 from 30 s, 4 on input 4, 5 on input 3.
    const QString text = QStringLiteral(
        "[{\"Code\":\"A\",\"Items\":[{\"PhysicalChannel\":4,\"FromTime\":500000},"
        "{\"PhysicalChannel\":2,\"FromTime\":1000000,\"ToTime\":2000000},"
        "{\"PhysicalChannel\":2,\"FromTime\":1500000},{\"PhysicalChannel\":4},{\"PhysicalChannel\":3}]}]");
    // Times are ticks: 500000 is 10 s. A missing ToTime is 0 and means that the window has no end,
    // and a missing FromTime that it is open from the start.
    QVERIFY(m_program->setListHippodromeSequence(text));
    m_program->currentLapToBeStop = 5;
}

void TestHippodromeMatching::cleanup()
{
    // The program holds a plain pointer, which must not outlive the worker. The worker goes before
    // the program whose pointer it was given.
    m_program->worker = nullptr;
    m_worker.reset();
    m_program.reset();
}

void TestHippodromeMatching::passages_data()
{
    QTest::addColumn<bool>("started");
    // The logical channel of the latest event, that is the lap last taken. Where nothing has
    // started, it and the annulled flag are not used.
    QTest::addColumn<int>("latest");
    QTest::addColumn<bool>("latestAnnulled");
    QTest::addColumn<qint64>("pause");
    QTest::addColumn<int>("input");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("passage 1 in its window") << true << 0 << false << qint64(0) << 4 << qint64(12) << "1";
    // 9 s is before the 10 s of passage 1, so the search goes on to passage 4, which is on the
    // same input and has no window.
    QTest::newRow("before passage 1's window: the next passage of the input")
        << true << 0 << false << qint64(0) << 4 << qint64(9) << "4";
    QTest::newRow("a channel no passage has") << true << 0 << false << qint64(0) << 7 << qint64(12) << "refused";
    // The end of a window belongs to it: 40 s is still passage 2, 41 s in the next row no longer.
    QTest::newRow("passage 2 at its window's end") << true << 1 << false << qint64(0) << 2 << qint64(40) << "2";
    QTest::newRow("past passage 2's window: passage 3") << true << 1 << false << qint64(0) << 2 << qint64(41) << "3";
    QTest::newRow("outside every window of the channel") << true << 1 << false << qint64(0) << 2 << qint64(15)
                                                         << "refused";
    // 35 s lies in the windows of passages 2 and 3, but both are behind once lap 3 has been taken,
    // and no later passage is on input 2.
    QTest::newRow("after lap 3 passage 2 is not taken") << true << 3 << false << qint64(0) << 2 << qint64(35)
                                                        << "refused";
    QTest::newRow("after lap 1, input 4 is passage 4") << true << 1 << false << qint64(0) << 4 << qint64(12) << "4";
    // The last passage is answered with the stop's channel, 65535, instead of its number 5.
    QTest::newRow("passage 5 of 5 is the stop") << true << 4 << false << qint64(0) << 3 << qint64(99) << "65535";
    // 44 s less the pause of 5 s is 39 s, inside passage 2's window up to 40 s. Without the offset
    // it would be passage 3.
    QTest::newRow("the pause offset moves the windows") << true << 1 << false << qint64(5) << 2 << qint64(44)
                                                              << "2";
    QTest::newRow("no start") << false << -1 << false << qint64(0) << 4 << qint64(12) << "refused";
    QTest::newRow("after the stop") << true << 65535 << false << qint64(0) << 4 << qint64(12) << "refused";
    // 30 s is inside passage 2's window and lap 1 was the latest, so the annulled flag alone is
    // what makes this a refusal.
    QTest::newRow("the latest event annulled") << true << 1 << true << qint64(0) << 2 << qint64(30) << "refused";
}

void TestHippodromeMatching::passages()
{
    QFETCH(bool, started);
    QFETCH(int, latest);
    QFETCH(bool, latestAnnulled);
    QFETCH(qint64, pause);
    QFETCH(int, input);
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);

    // Far from zero, so that a window compared with the absolute time instead of the time since
    // the start would fail: 12 s is tick 1000600000 here.
    constexpr qint64 START = 1000000000;
    if (started) {
        auto start = Entities::EntityPtr<Entities::Event>::create();
        start->setTicks(boost::optional<qint64>(START));
        m_worker->currentEvent = start;
        auto last = Entities::EntityPtr<Entities::Event>::create();
        last->setLogicalChannel(latest);
        last->setFlag(latestAnnulled ? Vek3Enum::QANN : 0);
        m_worker->latestEvent = last;
        m_worker->tickOffset = pause * S;
    }
    auto impulse = Entities::EntityPtr<Entities::Event>::create();
    impulse->setTicks(boost::optional<qint64>(START + seconds * S));
    impulse->setPhysicalChannel(input);
    // Preset to the stop's channel, so a passage number found afterwards was written by the call.
    impulse->setLogicalChannel(65535);
    const bool accepted = m_worker->assignHippodromeChannel(impulse);
    QCOMPARE(accepted ? QString::number(impulse->getLogicalChannel()) : QStringLiteral("refused"), expected);
}

void TestHippodromeMatching::noCourseChosenAcceptsUnchanged()
{
    auto impulse = Entities::EntityPtr<Entities::Event>::create();
    // There is no start and no passage on input 9, so with a course in force this input would be
    // refused. Being accepted with channel 2 untouched shows that no matching took place.
    impulse->setTicks(boost::optional<qint64>(1));
    impulse->setPhysicalChannel(9);
    impulse->setLogicalChannel(2);
    // Past the end of the list, as after a shorter list was read.
    m_program->currentHippodromeSequence = 1;
    QVERIFY(m_worker->assignHippodromeChannel(impulse));
    QCOMPARE(impulse->getLogicalChannel(), qint64(2));
    // Another configuration asks nothing.
    m_program->currentHippodromeSequence = 0;
    // The index is valid again, so it is the configuration alone that turns the matching off.
    m_program->configuration = SSEnum::NORMAL_MODE_CRONO_BASE;
    QVERIFY(m_worker->assignHippodromeChannel(impulse));
    QCOMPARE(impulse->getLogicalChannel(), qint64(2));
}

void TestHippodromeMatching::listReplacedWhileTheIntakeAsks()
{
    // Input 4 is passage 1 or 2, whichever list the intake meets while the
    // page replaces it.
    auto start = Entities::EntityPtr<Entities::Event>::create();
    start->setTicks(boost::optional<qint64>(0));
    // Set without the lock, as the intake's thread doesn't exist yet.
    m_worker->currentEvent = start;
    // In place before the intake asks: the list of init is neither.
    QVERIFY(m_program->setListHippodromeSequence(TWO_PASSAGES));
    // At 1 s the list of init() would answer 4, since passage 1 opens at 10 s; any such answer
    // counts as wrong, and so does a refusal.
    const auto neither = [](bool accepted, qint64 channel) { return !accepted || (channel != 1 && channel != 2); };
    // The worker's events change under their lock meanwhile.
    const auto newStart = [this] {
        // The new start has the same time as the old one, so the right answers don't change. It is
        // built before the lock is taken, which is then held just for the exchange.
        auto again = Entities::EntityPtr<Entities::Event>::create();
        again->setTicks(boost::optional<qint64>(0));
        QMutexLocker lock(&m_worker->eventMutex);
        m_worker->currentEvent = again;
    };
    QCOMPARE(wrongAnswersWhileReplaced(*m_worker, *m_program, TWO_PASSAGES, THREE_PASSAGES, 40, neither, newStart), 0);
}

template struct DravoTest::Registration<TestHippodromeFormat>;
template struct DravoTest::Registration<TestHippodromeSequences>;
template struct DravoTest::Registration<TestHippodromeMatching>;

#include "tst_hippodromesequences.moc"
