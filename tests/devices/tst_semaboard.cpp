// What the start light shows outside its lamps: the display text the
// programs poll, and the countdown and next competitor on a character board
// of the running displayboard (frames as the board link sends them).

#include "testmain.h"
#include "trywait.h"

#include "startlinefixture.h"
#include "steppedlight.h"

#include "app/application.h"
#include "boards/devicedisplayboard.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "programs/singlestart/startthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DevicesTest;

namespace {

constexpr qint64 SECOND = 50000;

// A character-board frame as "W <board letter> <column> <text>", its trailer
// dropped; graphic commands as "G x y text" and "Q x y w h op".
class BoardTranscript
{
public:
    explicit BoardTranscript(RunningDisplayboard &board)
    {
        QObject::connect(&board, &DeviceDisplayboard::sendSocketData, &m_context,
                         [this](const QByteArray &frame) {
                             if (frame.size() > 7 && frame.at(0) == 27 && frame.at(2) == 'S')
                                 lines << QStringLiteral("W %1 %2 %3")
                                              .arg(QChar(frame.at(1)))
                                              .arg(QString::fromLatin1(frame.mid(3, 2)))
                                              .arg(QString::fromLatin1(frame.mid(5, frame.size() - 7)));
                         },
                         Qt::DirectConnection);
        QObject::connect(&board, &DeviceDisplayboard::drawText, &m_context,
                         [this](int, int x, int y, const QString &text, uint, uint, bool) {
                             lines << QStringLiteral("G %1 %2 %3").arg(x).arg(y).arg(text);
                         },
                         Qt::DirectConnection);
        QObject::connect(&board, &DeviceDisplayboard::resetRect, &m_context,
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
        DRAVO_TRY_COMPARE(m_line->start().startNumber.load(), 1234);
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
        light.setSemaTabType(SemaEnum::TAB_BEEPER_NO_TAB);
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
        light.setStartTime(base);
        light.setStartDate(base);
        light.setRepetitionTime(5 * 60 * SECOND);
        light.startAutoSequence();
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
        QCOMPARE(times.last(), DateTime::displayTime(-7 * SECOND, 0x800 | race().timePrecision()));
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

private:
    Application &app() { return m_line->open().app(); }
    RunningRace &race() { return m_line->open().race(); }
    std::unique_ptr<SingleStartTest::StartLine> m_line;
};

template struct DravoTest::Registration<TestSemaBoard>;
#include "tst_semaboard.moc"
