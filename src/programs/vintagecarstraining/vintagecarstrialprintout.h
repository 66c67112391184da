#pragma once
// The vintage-cars trial printout: the whole record of one car's run (header,
// deviations, time, then one block per trial with its distance, reference
// time, time, difference, penalties and speeds) on the timing printer. The
// worker prints it for a new finish, the program for the runs the operator
// picks; its texts are translated in the worker's context.
//
// Thread rules: printAllData runs on the worker's or a pool thread; it reads
// the events model and works the lines out before it takes the printer's
// mutex, which it holds only while the lines go out, so a long computation
// never holds another printout back.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class VintageCarsTrialPrintout
{
    Q_DECLARE_TR_FUNCTIONS(VintageCarsTrainingThread)
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // race: the open race whose events and printer are used; it outlives
    // the worker.
    explicit VintageCarsTrialPrintout(RunningRace *race);

    // The record of event's run; without an event, of the newest valid event
    // of bibNumber, run and logicalChannel (nothing when there is none).
    void printAllData(uint bibNumber, uint run, uint logicalChannel, const EventPtr &event = EventPtr());

    // A label padded or cut to width characters.
    static QString alignLeft(const QString &text, int width);
    // A value right-aligned in width characters followed by trailing spaces
    // (the trailing spaces counted in width); a longer text is cut to width.
    static QString alignRight(const QString &text, int trailing, int width);

private:
    // One line of the printout; an athlete line is printed by the printer.
    struct Line
    {
        QString text;
        bool athlete = false;
    };
    struct Record
    {
        QVector<Line> lines;
        uint bibNumber = 0;
        uint run = 0;
        // False when a computation failed: no closing line then.
        bool complete = false;
    };

    EventPtr findFinish(uint bibNumber, uint run, uint logicalChannel) const;
    void collectLines(const EventPtr &finish, Record &record);
    void collectHead(const EventPtr &finish, Record &record);
    void collectTrial(const EventPtr &passage, Record &record);
    void print(const Record &record);
    QString valueLine(const QString &label, const QString &value, bool isSpeed) const;
    QString timeText(qint64 ticks) const;

    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
