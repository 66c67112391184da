// The PC-online worker in start mode, on its own timing page: an input of
// the stop line is no passage but the start light's command (the sequence
// stopped and started again, each with its printout and marker event), and
// a start takes the bib selected in the next-to list and the race's run.

#include "testmain.h"

#include "pconlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "models/eventflags.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;

} // namespace

class TestPcOnlineStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_line.reset(); }

    void stopLineTogglesTheSequence();
    void startTakesTheSelectedBib();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    Sema &light() { return *race().sema.load(); }

    std::unique_ptr<PcOnlineTest::Line> m_line;
    qint64 m_ticks = 32400 * SECOND;
};

void TestPcOnlineStart::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_SA"));
    QCOMPARE(program().configuration(), POEnum::START_MODE);
    QVERIFY(m_line->page());
    QCOMPARE(m_line->page()->objectName(), QStringLiteral("prgPcOnlineStart"));
    QVERIFY(m_line->field("txtRun"));
}

void TestPcOnlineStart::stopLineTogglesTheSequence()
{
    // An automatic sequence runs.
    const qint64 now = DateTime::getDateTime();
    const qint64 day = now / DateTime::QH24 * DateTime::QH24;
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    light().setStartTime(now - day);
    light().setStartDate(day);
    light().setRepetitionTime(120 * SECOND);
    light().setSequenceStatus(true);
    light().setIsOff(false);
    QVERIFY(light().sequenceStatus());
    const int storedBefore = m_line->stored().size();

    const struct
    {
        bool offAfter;
        qint64 marker;
        QString printed;
    } steps[] = {{true, 12, QStringLiteral("Seq. stopped!")}, {false, 9, QStringLiteral("Seq. started!")}};
    int made = 0;
    for (const auto &step : steps) {
        m_line->recorder().clear();
        const qint64 ticks = (m_ticks += SECOND);
        const EventPtr stop = m_line->input(1, Vek3Enum::QSTOP, ticks);
        QVERIFY(m_line->settled());
        QCOMPARE(light().isOff(), step.offAfter);
        // No passage of the stop line; its marker at its time instead.
        QVERIFY(!m_line->storedOf(stop));
        QTRY_VERIFY(stop->getFlag() & EventFlags::CONFIRMED);
        ++made;
        QTRY_COMPARE(m_line->stored().size(), storedBefore + made);
        const EventPtr marker = m_line->stored().last();
        QCOMPARE(marker->getFlag() & 0xff, step.marker);
        QCOMPARE(marker->getBibNumber(), 0);
        QCOMPARE(marker->getLogicalChannel(), 0);
        QCOMPARE(marker->getTicks(), boost::optional<qint64>(ticks));
        QVERIFY(m_line->recorder().printedText().contains(step.printed));
    }
    light().setSequenceStatus(false);
    light().setIsOff(true);
}

void TestPcOnlineStart::startTakesTheSelectedBib()
{
    program().setTimeToConfirm(0);
    race().setCurrentRun(1);
    program().onNextItemSelected(3, 1, 0);
    QTRY_COMPARE(m_line->field("txtBibNumber")->property("text").toString(), QStringLiteral("3"));
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, m_ticks += SECOND);
    QVERIFY(m_line->settled());
    const EventPtr start = m_line->storedOf(input);
    QVERIFY(start);
    QCOMPARE(start->getBibNumber(), 3);
    QCOMPARE(start->getRun(), 1);
    QCOMPARE(start->getFlag() & 0x7, 1);
    QCOMPARE(program().lastStart->getidEvent(), start->getidEvent());
    QCOMPARE(m_line->recorder().reasonsOf(start), QStringLiteral("0"));
}

template struct DravoTest::Registration<TestPcOnlineStart>;

#include "tst_pconlinestart.moc"
