#pragma once
// A dual-timer race on a stepped clock with its page shown, its worker and
// the intake running, the timing unit's four lines mapped without hold-off,
// and the outputs recorded.

#include "eventrecorder.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <boost/optional.hpp>

#include <QString>
#include <QVector>

#include <memory>

class QQuickItem;

namespace AppTest {
class TestPage;
}
namespace RaceTest {
class OpenRace;
}
namespace Wenlo {
namespace Vek3 {
namespace UI {
class DualTimerThread;
class PrgDualTimer;
class RunningRace;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace DualTimerTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

// The timing unit's lines (physical inputs).
constexpr int START_INPUT = 1;
constexpr int LAP_INPUT = 2;
constexpr int STOP_INPUT = 3;
constexpr int UP_INPUT = 4;

class DualTimerRace
{
public:
    explicit DualTimerRace(const QString &configuration = QStringLiteral("DT_CY"));
    ~DualTimerRace();

    // The page loaded and its worker made.
    bool ready() const;
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::PrgDualTimer &program();
    Wenlo::Vek3::UI::DualTimerThread &worker();
    QQuickItem *page() const;
    EventRecorder &recorder() { return *m_recorder; }

    // The bibs of tracks 1 to 4 (0: none), with their icons placed as the
    // page places them.
    void setBibs(const QVector<int> &bibs);
    // The tracks with the given bibs (0: none) started, couple B on a
    // second start impulse, each started icon waiting before the line of
    // its next passage.
    bool startTracks(const QVector<int> &bibs, uint lapToBeStop = 0);
    // A press of the line's input after the clock moved on, through the
    // event generator and the intake.
    void press(int input, qint64 afterTicks = 0);
    void advance(qint64 ticks);
    qint64 now() const;
    // An impulse straight into raw-event buffer n (none: without ticks), as
    // the program returns one for a track.
    EventPtr put(int n, const boost::optional<qint64> &ticks, qint64 logicalChannel,
                 const boost::optional<qint64> &aux = boost::none, qint64 flag = 0);
    // Waits until inputs impulses wait in the start, stop and lap buffers.
    bool buffered(int inputs);
    // Waits until waiting impulses are left in the start, stop and lap
    // buffers, and the worker has gone round after its last message.
    bool settle(int waiting = 0);
    // The race's events in row order, skipped ones too.
    QVector<EventPtr> stored();
    // What waits in the locked Stop buffer.
    QVector<EventPtr> locked();
    // The track indexes of a DTEnum::ListType list, in row order ("0,2").
    QString items(int listType);
    // Puts the icons of the tracks in the lists as they are listed ("1,2"),
    // the lists emptied first.
    void placeIcons(const QString &beforeUp, const QString &beforeDown, const QString &afterUp = QString(),
                    const QString &afterDown = QString());
    // The worker paused and waiting; then resumed.
    bool pause();
    void resume();
    // The page left, the race closed and opened again from its file, its
    // lines mapped as before and the page shown anew: a recalled race.
    bool reopen();

private:
    void mapLines();
    void showPage();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<AppTest::TestPage> m_page;
    std::unique_ptr<EventRecorder> m_recorder;
};

// "aux:flag-hex" of each event, in order ("1:44000001"), with the bits
// the dual timer writes: track, couple, kind, skipped, disqualified.
QString describe(const QVector<EventPtr> &events);
// "aux/bib/channel" of each event, in order ("1/12/65535").
QString describePassages(const QVector<EventPtr> &events);
// Whether the journal row of the input a stored event came from is
// confirmed; true for an event stored under an id of its own.
bool journalConfirmed(const EventPtr &stored);

} // namespace DualTimerTest
