// What the start light shows outside its lamps: the display text the
// programs poll, and the countdown and next competitor on the running
// displayboard (frames as the board link sends them); the frames of each
// board kind against the rows of golden/semaboard.tsv.

#include "testmain.h"
#include "trywait.h"

#include "frameops.h"
#include "startlinefixture.h"
#include "steppedlight.h"

#include "app/application.h"
#include "boards/devicedisplayboard.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "models/athleteslistmodelex.h"
#include "programs/singlestart/startthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextStream>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DevicesTest;

namespace {

constexpr qint64 SECOND = 50000;

// An automatic sequence on no board whose next start is base, repeated
// every five minutes.
void armAutoSequence(Sema &light, qint64 base)
{
    light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
    light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    light.setStartTime(base);
    light.setStartDate(base);
    light.setRepetitionTime(5 * 60 * SECOND);
    light.startAutoSequence();
}

// A character-board frame as "W <board letter> <column> <text>", its trailer
// dropped; graphic commands as "G x y text" and "Q x y w h op".
class BoardTranscript
{
public:
    explicit BoardTranscript(RunningDisplayboard &board)
    {
        QObject::connect(
            &board.device(), &DeviceDisplayboard::sendSocketData, &m_context,
            [this](const QByteArray &frame) {
                if (frame.size() > 7 && frame.at(0) == 27 && frame.at(2) == 'S')
                    lines << QStringLiteral("W %1 %2 %3")
                                 .arg(QChar(frame.at(1)))
                                 .arg(QString::fromLatin1(frame.mid(3, 2)))
                                 .arg(QString::fromLatin1(frame.mid(5, frame.size() - 7)));
            },
            Qt::DirectConnection);
        QObject::connect(
            &board.device(), &DeviceDisplayboard::drawText, &m_context,
            [this](int, int x, int y, const QString &text, uint, uint, bool) {
                lines << QStringLiteral("G %1 %2 %3").arg(x).arg(y).arg(text);
            },
            Qt::DirectConnection);
        QObject::connect(
            &board.device(), &DeviceDisplayboard::resetRect, &m_context,
            [this](int x, int y, int w, int h, uint op) {
                lines << QStringLiteral("Q %1 %2 %3 %4 %5").arg(x).arg(y).arg(w).arg(h).arg(op);
            },
            Qt::DirectConnection);
    }
    QStringList lines;

private:
    QObject m_context;
};

const QString BLANKS(36, QLatin1Char(' '));

} // namespace

class TestSemaBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SingleStartTest::LineOptions options;
        options.bibs = {1234};
        m_line = std::make_unique<SingleStartTest::StartLine>(options);
        // The opening's refreshes run on after the first bib shows; the finish
        // line's last one blanks its board line, which must not fall inside a
        // row's frames.
        QVERIFY(m_line->settled());
        QCOMPARE(m_line->start().startNumber.load(), 1234);
    }
    void cleanupTestCase() { m_line.reset(); }

    // Without a board only the text changes: before the next start its time
    // of day, from the start on nothing.
    void offLightText()
    {
        RunningDisplayboard &board = *race().displayboard.load();
        const qint64 base = at(QTime(10, 5));
        SteppedLight run(app(), at(QTime(10, 4)), &race());
        Sema &light = run.light;
        armAutoSequence(light, base);
        light.setIsOff(true);
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        run.tick();
        BoardTranscript transcript(board);
        light.updateDisplay(at(QTime(10, 4)));
        QCOMPARE(light.getSemaTime().first, DateTime::displayTime(base, 0x4025));
        QVERIFY(!light.getSemaTime().first.trimmed().isEmpty());
        light.updateDisplay(base);
        QCOMPARE(light.getSemaTime().first, QString());
        QCOMPARE(transcript.lines, QStringList());
    }

    // Light on, 7 s before the start: the countdown on the text and on line
    // 3840 every second; the next bib, 1234, shows as 234 on line 3848,
    // written once while it stays.
    void countdownOnACharacterBoard()
    {
        RunningDisplayboard &board = *race().displayboard.load();
        const qint64 base = at(QTime(11, 0));
        SteppedLight run(app(), base - 10 * SECOND - 7 * 5000, &race());
        Sema &light = run.light;
        light.setSemaTabType(SemaEnum::TAB_BEEPER_VNIX_2);
        light.startAutoSequence();
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        BoardTranscript transcript(board);
        // The runner refreshes once a second.
        run.runTo(base - 7 * SECOND + TICK);
        QCOMPARE(light.getSemaTime().first, DateTime::displayTime(-7 * SECOND, 0x2024));
        QVERIFY(light.getSemaTime().first.contains(QLatin1Char('-')));
        const QString bibLine = QStringLiteral(" 234");
        QStringList competitor;
        QStringList times;
        for (const QString &line : transcript.lines) {
            if (line.startsWith(QLatin1String("W P 08 ")))
                competitor << line.mid(7);
            else if (line.startsWith(QLatin1String("W P 00 ")))
                times << line.mid(7);
        }
        QCOMPARE(competitor.size(), 1);
        QVERIFY2(competitor.first().startsWith(bibLine), qPrintable(competitor.first()));
        QVERIFY(times.size() >= 2);
        // The board's running-time field: hundredths, one decimal short while running.
        QCOMPARE(race().timePrecision(), 2u);
        QCOMPARE(times.last(), QStringLiteral("    -7.  "));
        light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
    }

    // A graphic board: the labels once, then the countdown and the next
    // competitor, "N" and the bib's last three digits left-aligned in four.
    void countdownOnAGraphicBoard()
    {
        RunningDisplayboard &board = *race().displayboard.load();
        const qint64 base = at(QTime(11, 30));
        SteppedLight run(app(), base - 10 * SECOND - 7 * 5000, &race());
        Sema &light = run.light;
        light.setSemaTabType(SemaEnum::TAB_BEEPER_VCRAND);
        light.startAutoSequence();
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        BoardTranscript transcript(board);
        run.runTo(base - 5 * SECOND + TICK);
        QStringList texts;
        for (const QString &line : transcript.lines) {
            if (line.startsWith(QLatin1String("G ")))
                texts << line.section(QLatin1Char(' '), 3);
        }
        QCOMPARE(texts.count(QStringLiteral("START")), 1);
        QCOMPARE(texts.count(QStringLiteral("TIME ")), 1);
        QCOMPARE(texts.count(QStringLiteral("N 234 ")), 1);
        light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
    }

    // While the board is busy the light writes nothing but clears its area,
    // once.
    void busyBoardIsClearedOnce()
    {
        RunningDisplayboard &board = *race().displayboard.load();
        const qint64 base = at(QTime(12, 0));
        SteppedLight run(app(), base - 10 * SECOND - 7 * 5000, &race());
        Sema &light = run.light;
        light.setSemaTabType(SemaEnum::TAB_BEEPER_VNIX_2);
        light.startAutoSequence();
        light.setActivationTime();
        run.runTo(base - 5 * SECOND);
        light.updateDisplay(base - 5 * SECOND);
        board.isBusy = true;
        BoardTranscript transcript(board);
        light.updateDisplay(base - 4 * SECOND);
        light.updateDisplay(base - 3 * SECOND);
        board.isBusy = false;
        QCOMPARE(transcript.lines, QStringList{QStringLiteral("W P 00 ") + BLANKS});
        light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
    }

    void boardRows_data();
    void boardRows();

private:
    // Registers the athlete ("SURNAME Name") of bib once; false when the
    // table gives bib two names.
    bool registerAthlete(int bib, const QString &athlete);
    QMap<int, QString> m_athletes;

    Application &app() { return m_line->open().app(); }
    RunningRace &race() { return m_line->open().race(); }
    std::unique_ptr<SingleStartTest::StartLine> m_line;
};

namespace {

enum Column { COMMENT, BOARD, LIGHT, BASE, BIB, ATHLETE, CALLS, OPS, COLUMNS };

qint64 timeOfDay(const QString &text)
{
    return at(QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss")));
}

} // namespace

void TestSemaBoard::boardRows_data()
{
    QTest::addColumn<QStringList>("row");
    QList<FrameOps::TableRow> rows;
    QVERIFY2(FrameOps::readTable(QFINDTESTDATA("golden/semaboard.tsv"), &rows), "golden/semaboard.tsv");
    for (const FrameOps::TableRow &row : qAsConst(rows))
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(row.line).arg(row.columns.value(COMMENT)))) << row.columns;
}

bool TestSemaBoard::registerAthlete(int bib, const QString &athlete)
{
    if (m_athletes.contains(bib))
        return m_athletes.value(bib) == athlete;
    m_athletes.insert(bib, athlete);
    if (athlete == QLatin1String("-"))
        return true;
    // "|" parts a surname of several words from the name. Added to the
    // athletes of the rows before.
    const QChar parting = athlete.contains(QLatin1Char('|')) ? QLatin1Char('|') : QLatin1Char(' ');
    const QJsonObject object{{QStringLiteral("idAthlete"), QUuid::createUuid().toString()},
                             {QStringLiteral("BibNumber"), bib},
                             {QStringLiteral("Surname"), athlete.section(parting, 0, 0)},
                             {QStringLiteral("Name"), athlete.section(parting, 1)}};
    const auto added = AthletesListModelEx::convertJSonToAthlete(object);
    added->setidRace(race().race());
    return race().athletesModel->importAthletes({added}, false) == 1;
}

void TestSemaBoard::boardRows()
{
    QFETCH(QStringList, row);
    QVERIFY2(row.size() == COLUMNS, qPrintable(QStringLiteral("%1 columns, want %2").arg(row.size()).arg(int(COLUMNS))));
    // The rows' running times are written for hundredths.
    QCOMPARE(race().timePrecision(), 2u);
    RunningDisplayboard &board = *race().displayboard.load();
    StartThread &start = m_line->start();
    const auto restore = qScopeGuard([&] {
        board.isBusy = false;
        board.hasSecondNameLine = false;
        start.startNumber = 1234;
        start.startRun = 1;
    });

    const int bib = row.at(BIB) == QLatin1String("-") ? 0 : row.at(BIB).toInt();
    if (bib != 0)
        QVERIFY2(registerAthlete(bib, row.at(ATHLETE)), "a bib with two athletes in the table, or not stored");
    const qint64 base = timeOfDay(row.at(BASE));

    // Armed with no board, so the light starts the row as a fresh one: the
    // board marked cleared, no line written.
    SteppedLight run(app(), base - 20 * SECOND, &race());
    Sema &light = run.light;
    armAutoSequence(light, base);
    QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
    run.tick();
    if (row.at(LIGHT) == QLatin1String("off"))
        light.setIsOff(true);
    else
        QVERIFY2(row.at(LIGHT) == QLatin1String("on"), "light: on or off");
    start.startNumber = bib;
    start.startRun = 1;
    QCOMPARE(light.updateBibNumber(), bib != 0);
    light.setSemaTabType(SemaEnum::SemaTabType(row.at(BOARD).toInt()));

    FrameOps::FrameSink sink(board);
    for (const QString &call : row.at(CALLS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = call.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString argument = call.trimmed().section(QLatin1Char(' '), 1);
        if (name == QLatin1String("update")) {
            light.updateDisplay(timeOfDay(argument));
        } else if (name == QLatin1String("busy") || name == QLatin1String("free")) {
            board.isBusy = name == QLatin1String("busy");
        } else if (name == QLatin1String("secondline")) {
            board.hasSecondNameLine = true;
        } else if (name == QLatin1String("nobib")) {
            start.startNumber = 0;
            QVERIFY(!light.updateBibNumber());
        } else if (name == QLatin1String("tick")) {
            run.tick();
        } else if (name == QLatin1String("off")) {
            light.setIsOff(true);
        } else if (name == QLatin1String("drop")) {
            sink.take();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown call \"%1\"").arg(call)));
        }
    }
    const QList<FrameOps::Item> actual = sink.take();
    QString error;
    const QList<FrameOps::Item> expected = FrameOps::encodeOps(row.at(OPS), 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
    QVERIFY2(actual == expected, qPrintable(FrameOps::sides(expected, actual)));
}

template struct DravoTest::Registration<TestSemaBoard>;
#include "tst_semaboard.moc"
