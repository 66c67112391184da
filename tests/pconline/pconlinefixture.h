#pragma once
// A PC-online race on a fresh race file with a starting list, its timing
// page loaded (the first init made the worker, a second one set it going),
// the intake and the cyclic scheduler running; recorders of the serial and
// printer outputs, a loopback PC on the serial hub, and the operator's hand
// on the page's fields.

#include "eventrecorder.h"
#include "openrace.h"
#include "serialpartner.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class EventsListModelEx;
class PcOnlineThread;
class PrgPcOnline;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace AppTest {
class TestPage;
}

namespace PcOnlineTest {

// How long a test waits for the worker: its windows run on real timers,
// which a busy machine slows.
constexpr int WAIT_MS = 10000;

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

class Line
{
public:
    // code: the race's configuration code; bibs: the starting list, run 1.
    explicit Line(const QString &code, const QList<int> &bibs = {1, 2, 3, 4, 5});
    // The race a killed process left, opened again in recovery.
    Line(const QString &code, const QString &raceFile, const QVariant &idRace);
    ~Line();

    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::PrgPcOnline &program();
    Wenlo::Vek3::UI::PcOnlineThread &worker();
    Wenlo::Vek3::UI::EventsListModelEx &events();
    QObject *page() const;
    QObject *field(const char *name) const;

    // An input of that buffer (0 start, 1 stop, 2 lap) and channel, written
    // to the input journal first as the intake does.
    EventPtr input(int buffer, int logicalChannel, qint64 ticks, int bib = 0);
    // The newest stored event whose idEvent is the input's.
    EventPtr storedOf(const EventPtr &input);
    // Every stored event in row order.
    QVector<EventPtr> stored();

    // The worker waits for a message with nothing queued or buffered, and
    // no entry open, on consecutive looks.
    bool settled();
    // Waits for the bib entry on the field, types text and ends with key.
    bool type(const char *field, const QString &text, int key);
    bool waitForEntry(const char *field);

    EventRecorder &recorder() { return *m_recorder; }
    // "bib:reason" of every event record the PC heard.
    QStringList heard();
    // Waits until the PC heard count event records.
    bool hears(int count);

    // The page left, the race closed and opened again from its file, and the
    // page shown anew: a recalled race. The PC's records start over.
    void reopen();

private:
    explicit Line(const RaceTest::RaceSpec &spec);
    void showPage();
    void leavePage();

    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<AppTest::TestPage> m_page;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<SerialPartner> m_partner;
};

} // namespace PcOnlineTest
