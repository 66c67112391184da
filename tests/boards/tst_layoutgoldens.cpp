// The board layouts against their frame goldens: every row of every
// goldens/*.tsv file runs one command on a layout of the catalogue and checks
// the answer, the frames and the side effects (layoutgoldens.h says how to
// write a row). Also: the LED twins draw like their inner ids, and the sink
// sees what a real board link receives.

#include "testmain.h"

#include "boardfixture.h"
#include "layoutgoldens.h"
#include "openrace.h"

#include "app/application.h"
#include "boards/availabledisplayboards.h"
#include "boards/displayboardcommand.h"
#include "boards/runningdisplayboard.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace LayoutGoldens;

namespace {

// The columns of a golden row.
enum Column { COMMENT, ID, FIXTURE, GROUP, CODE, FIELDS, BOARD, ANSWER, OPS, REFRESH, COLUMNS };

QString sides(const QList<Item> &expected, const QList<Item> &actual)
{
    return QStringLiteral("\n  expected:\n%1\n  actual:\n%2").arg(decodeItems(expected), decodeItems(actual));
}

} // namespace

class TestLayoutGoldens : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void encoderFollowsTheFrameFormats();
    void goldens_data();
    void goldens();
    void sinkSeesWhatABoardLinkReceives();

private:
    // A fresh race of fixture at START with the caller-driven scheduler.
    bool open(const QString &fixture);
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    // The items of one call of layout id on boardIndex.
    QList<Item> run(int id, DisplayboardCommand command, uint boardIndex, QVariant *answer = nullptr);

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<CyclicHandlerEx> m_handler;
};

bool TestLayoutGoldens::open(const QString &fixture)
{
    cleanup();
    m_clock = std::make_unique<SteppedTickClock>(START);
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    board().useCyclicHandler(m_handler.get());
    board().tickDelay = 0;
    return prepareFixture(fixture, race());
}

void TestLayoutGoldens::cleanup()
{
    if (m_open && m_open->race()) {
        for (int group = 0; group < 2; ++group) {
            m_open->app().softwareTimer(group).stop();
            board().clearPages(group);
        }
        board().useCyclicHandler(nullptr);
    }
    if (m_handler)
        m_handler->quitHandler();
    m_handler.reset();
    m_open.reset();
    m_clock.reset();
}

QList<Item> TestLayoutGoldens::run(int id, DisplayboardCommand command, uint boardIndex, QVariant *answer)
{
    const DisplayboardLayoutFunction layout = board().catalogueLayout(id);
    if (!layout)
        return {QByteArray("\0no layout ", 11) + QByteArray::number(id)};
    board().setActiveLayout(int(boardIndex), id);
    FrameSink sink(race());
    const QVariant result = layout(command, boardIndex);
    if (answer)
        *answer = result;
    return sink.take();
}

void TestLayoutGoldens::encoderFollowsTheFrameFormats()
{
    // Checksums worked by hand: ESC 'A' 'S' '0' '9' "   41.20" and ETX add
    // up to 624, 0x70 after the mask.
    QString error;
    const QList<Item> line = encodeOps(QStringLiteral("W A 09 \"   41.20\""), 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(line, QList<Item>{QByteArray("\x1b" "AS09   41.20\x03\x70")});
    const QList<Item> all = encodeOps(QStringLiteral("W * 00 \"\\xFF\""), 0, &error);
    QCOMPARE(all, QList<Item>{QByteArray("\x1b S00\xff\x03\x70")});
    const QList<Item> unicode = encodeOps(QStringLiteral("U B 00 \"A\""), 0, &error);
    QCOMPARE(unicode, QList<Item>{QByteArray("\x1b" "BH00\x00" "A$\x03\x03\x70", 11)});
    QCOMPARE(encodeOps(QStringLiteral("R \"x;y\\\"\"; F \"\\x1b P01\""), 0, &error),
             (QList<Item>{QByteArray("x;y\""), QByteArray("\x1b P01\x03\x6f")}));
    QCOMPARE(decodeItems(encodeOps(QStringLiteral("G 1 0 8 0 2 \"12\"; Q 0 0 90 8 0; T 0 3 runningTimePage24; S"), 5,
                                   &error)),
             QStringLiteral("    G 1 0 8 0 2 \"12\"\n    Q 0 0 90 8 0\n    T 0 3 5\n    S"));
    QVERIFY(error.isEmpty());
    encodeOps(QStringLiteral("Z 1"), 0, &error);
    QVERIFY(error.contains(QLatin1String("unknown op")));
}

void TestLayoutGoldens::goldens_data()
{
    QTest::addColumn<QStringList>("row");
    const QDir dir(QFINDTESTDATA("goldens"));
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextStream in(&file);
        in.setCodec("UTF-8");
        int lineNumber = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++lineNumber;
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            QStringList row = line.split(QLatin1Char('\t'));
            const QString tag = QStringLiteral("%1:%2 %3").arg(name.chopped(4)).arg(lineNumber).arg(row.value(COMMENT));
            QTest::newRow(qPrintable(tag)) << row;
        }
    }
}

void TestLayoutGoldens::goldens()
{
    QFETCH(QStringList, row);
    QVERIFY2(row.size() == REFRESH || row.size() == COLUMNS,
             qPrintable(QStringLiteral("%1 columns, want %2 or %3").arg(row.size()).arg(int(REFRESH)).arg(int(COLUMNS))));
    QVERIFY2(open(row.at(FIXTURE)),
             qPrintable(QStringLiteral("no fixture \"%1\"; there are %2")
                            .arg(row.at(FIXTURE), fixtureNames().join(QLatin1String(", ")))));
    DisplayboardCommand command;
    command.group = row.at(GROUP).toInt();
    command.code = row.at(CODE).toInt();
    QString error;
    QVERIFY2(parseFields(row.at(FIELDS), command, &error), qPrintable(error));
    const uint boardIndex = row.at(BOARD).toUInt();
    const QList<Item> expected = encodeOps(row.at(OPS), boardIndex, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QVariant answer;
    const QList<Item> actual = run(row.at(ID).toInt(), command, boardIndex, &answer);
    QCOMPARE(answerText(answer), row.at(ANSWER).trimmed());
    QVERIFY2(actual == expected, qPrintable(sides(expected, actual)));

    // A filed running time: one refresh a second later, and the named page
    // drawing the same at that instant.
    const int filed = row.at(OPS).indexOf(QLatin1String("runningTimePage"));
    if (filed < 0)
        return;
    const QString page = row.at(OPS).mid(filed).section(QRegularExpression(QStringLiteral("[ ;]")), 0, 0);
    const Item started = *std::find_if(actual.begin(), actual.end(), [](const Item &i) { return i.startsWith(QByteArray("\0T", 2)); });
    const QList<QByteArray> words = started.mid(3).split(' ');
    const boost::optional<unsigned> slot = m_handler->cyclicEvent(words.at(1).toInt());
    QVERIFY(slot);
    m_clock->advance(SECOND);
    QList<Item> refreshed;
    {
        FrameSink sink(race());
        board().refreshGroup(*slot);
        refreshed = sink.take();
    }
    if (row.size() == COLUMNS) {
        const QList<Item> expectedRefresh = encodeOps(row.at(REFRESH), boardIndex, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(refreshed == expectedRefresh, qPrintable(QStringLiteral("refresh:") + sides(expectedRefresh, refreshed)));
    }
    FrameSink sink(race());
    QVERIFY2(callPage(board(), page, boardIndex), qPrintable(page));
    const QList<Item> named = sink.take();
    QVERIFY2(refreshed == named, qPrintable(page + sides(named, refreshed)));
}

void TestLayoutGoldens::sinkSeesWhatABoardLinkReceives()
{
    QVERIFY(open(QStringLiteral("startlist")));
    BoardsTest::useAnyFreeTcpPort();
    QVERIFY(board().listenForBoards());
    QTcpSocket client;
    QVERIFY(BoardsTest::connectToBoard(board(), client));

    FrameSink sink(race());
    board().writeLine(0x0105, "%s", "41.20");
    board().writeTimeLine(0xFF00, 0, 0, boost::optional<qint64>(41 * SECOND + SECOND / 5), nullptr, 0, false, false);
    board().parseBoardInput(3, "L\r\n");
    QByteArray sent;
    for (const Item &item : sink.take())
        if (!item.startsWith('\0'))
            sent += item;
    QVERIFY(sent.size() > 20);
    QByteArray got;
    QVERIFY(QTest::qWaitFor(
        [&] {
            got += client.readAll();
            return got.size() >= sent.size();
        },
        BoardsTest::WAIT_MS));
    QCOMPARE(got, sent);
    board().closeBoardLink();
}

template struct DravoTest::Registration<TestLayoutGoldens>;
#include "tst_layoutgoldens.moc"
