#pragma once
// A single-start race on a fresh race file with a starting list, its page
// loaded and its workers running, the start worker idle with the first bib
// expected; recorders of the serial, printer and displayboard outputs, and
// the operator's hand on the start line's fields.

#include "eventrecorder.h"
#include "singlestartfixture.h"

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class PrgSingleStart;
class StartThread;
class StopThread;
class EventsListModelEx;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace SingleStartTest {

using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

// Waits until the program's start, finish and lap lines are idle together
// with their queues empty, seen so on consecutive looks (one line's message
// to another may be on its way at any single look); false after waitMs.
bool linesSettled(Wenlo::Vek3::UI::Application &app, const Wenlo::Vek3::UI::PrgSingleStart &program, int waitMs);

struct LineOptions
{
    // 0: free runs.
    int currentRun = 1;
    QList<int> bibs{1, 2, 3, 4, 5};
    bool autoSearch = true;
    // The sport preset the race file is made with.
    QString configuration = QStringLiteral("SI_AS");
    // Edit times of the start and stop lines, in 10 ms.
    uint startEditTime = 60000;
    uint stopEditTime = 0;
    // Runs on the open race before the page is loaded.
    std::function<void(Wenlo::Vek3::UI::RunningRace &)> prepare;
    // Runs on the application before the race is opened.
    std::function<void(Wenlo::Vek3::UI::Application &)> beforeOpening;
    // Every question of the application's message box goes to this box
    // from the race's opening on (SingleStartRace); it must outlive the line.
    QObject *messageBox = nullptr;
};

class StartLine
{
public:
    explicit StartLine(const LineOptions &options = LineOptions());
    ~StartLine();

    SingleStartRace &open() { return m_open; }
    Wenlo::Vek3::UI::PrgSingleStart &program() { return m_open.program(); }
    Wenlo::Vek3::UI::StartThread &start();
    Wenlo::Vek3::UI::EventsListModelEx &events();

    // A start impulse of the start line (bib 0: none) into buffer 0;
    // journaled: first written to the input journal, as the intake does.
    EventPtr impulse(qint64 ticks, int bib = 0, bool journaled = false);
    // A finish impulse of the stop line into buffer 1; journaled: first
    // written to the input journal, as the intake does.
    EventPtr finishImpulse(qint64 ticks, int physicalChannel = 3, bool journaled = false);
    // The input's row in the journal; null when none.
    static EventPtr journalRow(const EventPtr &input);
    // Runs sql on the race file through a connection of its own, as another
    // program would change the file; false when it failed.
    static bool execOnRaceFile(const QString &sql);
    // Waits for the worker to be idle (step 0, no message of queue 0 left).
    bool idle();
    // Waits for the start, finish and lap lines to be idle together with
    // their queues empty.
    bool settled();
    // Waits for an entry on that field, types text and ends with key.
    bool type(const char *field, const QString &text, int key, int modifiers = 0);
    bool waitForEntry(const char *field);

    // The valid start of bib in run (or the did-not-start); null when none.
    EventPtr startOf(int bib, int run, qint64 excluded = 0x408030);
    // Every stored event in row order, as the timing road sees it: a row
    // a worker wrote joins the events list only on this thread's next turn.
    QVector<EventPtr> storedEvents();
    // The newest stored event with those ticks; null when none.
    EventPtr storedAt(qint64 ticks);
    // Every event of the race, annulled or skipped ones too.
    int storedStarts();

    // What the outputs said (EventRecorder).
    EventRecorder &recorder() { return *m_recorder; }
    QString reasonsOf(const EventPtr &event) const { return m_recorder->reasonsOf(event); }
    QString formsOf(const EventPtr &event) const { return m_recorder->formsOf(event); }
    QStringList boardCommands() const { return m_recorder->boardCommands(); }
    QStringList boardSequence() const { return m_recorder->boardSequence(); }
    QStringList messages() const { return m_recorder->messages(); }
    void clearRecords() { m_recorder->clear(); }

private:
    // Writes the input's row to the journal, unconfirmed.
    void journal(const EventPtr &input);

    SingleStartRace m_open;
    std::unique_ptr<EventRecorder> m_recorder;
};

// Waits up to 5 s for the stop line to be idle: step 0, waiting for a
// message, no key entry open; logs where it stands when it is not.
bool stopIdle(Wenlo::Vek3::UI::StopThread &stop);

} // namespace SingleStartTest
