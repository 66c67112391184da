// VintageCarsTrialPrintout: the trial printout of one car's run.

#include "programs/vintagecarstraining/vintagecarstrialprintout.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/vintagecarstraining/vintagecarspassages.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// valueLine fills both columns, so a value line is 10 + 14 = 24 characters, and it adds no
// LINE_END of its own.
constexpr int LABEL_WIDTH = 10;
constexpr int VALUE_WIDTH = 14;
constexpr uint TEXT_MODE = 1;
constexpr uint TEXT_ATTRIBUTE = 2;
constexpr uint ATHLETE_LINE_END = 2;
// NA_FLAG is not among the excluded flags, so the finish of a car that did not arrive is still
// found and its record printed with DNF.
constexpr qint64 FINISH_EXCLUDED = ANN_FLAG | SPEED_BIT_FLAG;
const QString SEPARATOR = QStringLiteral("============\r\n");
const QString LINE_END = QStringLiteral("\r\n");

// The 'g' format drops trailing zeros, so 12.0 prints as "12". A missing value gives an empty
// text, which leaves the label printed with a blank column.
QString deviationText(const boost::optional<double> &value)
{
    return value ? QString::number(Utils::round(*value, 1), 'g', 6) : QString();
}

} // namespace

VintageCarsTrialPrintout::VintageCarsTrialPrintout(RunningRace *race)
    : m_race(race)
{
}

// "Time" gets six spaces in a width of 10, while "Difference" fills it exactly and comes back
// unchanged. A longer translated label loses its end.
QString VintageCarsTrialPrintout::alignLeft(const QString &text, int width)
{
    if (text.size() > width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString VintageCarsTrialPrintout::alignRight(const QString &text, int trailing, int width)
{
    if (text.size() > width)
        return text.left(width);
    // Exactly width wide, however long the runs of spaces.
    const int leading = qMax(0, width - text.size() - qMax(0, trailing));
    // The trailing spaces give way when room runs out. With width 14 and trailing 3, a text of 6
    // characters gets 5 spaces before and 3 after; one of 13 gets none before and 1 after.
    const int tail = qMax(0, qMin(trailing, width - text.size()));
    return QString(leading, QLatin1Char(' ')) + text + QString(tail, QLatin1Char(' '));
}

// When event is given the three numbers are ignored, and in both cases the record takes its bib
// and run from the event used.
void VintageCarsTrialPrintout::printAllData(uint bibNumber, uint run, uint logicalChannel, const EventPtr &event)
{
    const EventPtr finish = event ? event : findFinish(bibNumber, run, logicalChannel);
    if (!finish || !m_race)
        return;
    Record record;
    record.bibNumber = uint(finish->getBibNumber());
    record.run = uint(finish->getRun());
    // Lines collected before a failure stay in the record and are still printed; only complete
    // stays false. The print call is outside the try, so an exception from it reaches the caller.
    try {
        collectLines(finish, record);
        record.complete = true;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::VintageCarsTrainingThread::printAllData",
                                           "PrgVintageCarsTrainingThread", __LINE__);
    }
    print(record);
}

VintageCarsTrialPrintout::EventPtr VintageCarsTrialPrintout::findFinish(uint bibNumber, uint run,
                                                                          uint logicalChannel) const
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return EventPtr();
    EventInfo info;
    // The filters narrow a search that initSearch has already prepared. If it leaves no current
    // event there is nothing to search, and a null event is returned.
    events->initSearch(info, true);
    info.bibNumber = bibNumber;
    info.run = run;
    info.logicalChannel = logicalChannel;
    info.excludedFlags = FINISH_EXCLUDED;
    return info.current ? events->findNext(info, false) : EventPtr();
}

void VintageCarsTrialPrintout::collectLines(const EventPtr &finish, Record &record)
{
    record.lines.append({SEPARATOR, false});
    QString header = QStringLiteral("N.%1 ").arg(record.bibNumber);
    // Only a second or later run is named: bib 5 gives "N.5 " in run 1 and "N.5 Run 2" in run 2.
    if (record.run >= 2)
        header += tr("Run") + QLatin1Char(' ') + QString::number(record.run);
    record.lines.append({header + LINE_END, false});
    // The text stays empty because print has the printer write this line from the record's bib and
    // run.
    record.lines.append({QString(), true});
    // DNF takes the place of the deviations, time and speed, but the passages of the run are still
    // listed below it.
    if (finish->getFlag() & NA_FLAG)
        record.lines.append({tr("DNF") + LINE_END, false});
    else
        collectHead(finish, record);
    EventsListModelEx &events = *m_race->eventsModel;
    VintageCarsPassages::forEachPassage(events, record.bibNumber, record.run,
                                        [&](const EventPtr &passage) { collectTrial(passage, record); });
}

void VintageCarsTrialPrintout::collectHead(const EventPtr &finish, Record &record)
{
    Result result;
    m_race->eventsModel->calcEventTimes(QVariant(), 0, 0, 0, finish, true, result, nullptr, boost::none, 0, true,
                                        true);
    // The two deviations and the time keep their lines even without a value, whereas the average
    // speed line is left out when there is none.
    record.lines.append({valueLine(tr("Avg dev.", "Average deviation"), deviationText(result.AvgPenalty), false), false});
    record.lines.append({valueLine(tr("Sum dev.", "Sum deviation"), deviationText(result.TotalPenalty), false), false});
    record.lines.append(
        {valueLine(tr("Time"), result.RunTime ? timeText(*result.RunTime) : QString(), false), false});
    if (result.AverageSpeedStSp)
        record.lines.append({valueLine(tr("Avg Speed"),
                                       QString::number(*result.AverageSpeedStSp, 'f', 1) + m_race->getSpeedString(),
                                       true),
                             false});
}

void VintageCarsTrialPrintout::collectTrial(const EventPtr &passage, Record &record)
{
    // The separator comes before the flag test, so a passage with NA_FLAG adds a separator and
    // nothing else.
    record.lines.append({SEPARATOR, false});
    if (passage->getFlag() & NA_FLAG)
        return;
    EventsListModelEx &events = *m_race->eventsModel;
    Result result;
    events.calcEventTimes(QVariant(), 0, 0, 0, passage, true, result, nullptr, boost::none, 0, true, true);
    const int trial = VintageCarsPassages::trialNumber(events, passage);
    const uint length = VintageCarsPassages::trialLength(*m_race, passage, trial);
    const auto add = [&record](const QString &text) { record.lines.append({text, false}); };
    add(tr("# TR ", "Trial") + QString::number(trial) + VintageCarsPassages::distanceText(length) + LINE_END);
    // The reference time is looked up by the logical channel in result, not by the trial number
    // printed above it.
    add(valueLine(tr("Ref. Time"),
                  DateTime::displayNetTime(events.getReferenceTime(int(result.LogicalChannel))).trimmed(), false));
    // With split reference times the trial shows the time since the start, otherwise its own lap
    // time. For passages 60 s and 130 s after the start, the second trial shows 130 s or 70 s.
    const bool sinceStart = m_race->referenceTimeType() == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT;
    const boost::optional<qint64> time = sinceStart ? result.RunTime : result.LapTime;
    add(valueLine(tr("Time"), time ? timeText(*time) : QString(), false));
    // The difference is worked out for every trial and formatted as a gap, while the penalty line
    // appears only when result holds one and shows its absolute value.
    const double difference = events.calcEventPenalty(result.event, result.startEvent, false, false);
    add(valueLine(tr("Difference"), DateTime::displayPenalty(difference, Vek3Enum::QFMT_GAP), false));
    if (result.EventPenalty)
        add(valueLine(tr("Penalties"), DateTime::displayPenalty(std::fabs(*result.EventPenalty), Vek3Enum::QFMT_RUNNING),
                      false));
    const QString unit = m_race->getSpeedString();
    if (result.AverageSpeed)
        add(valueLine(tr("TR Speed", "Trial speed"), QString::number(*result.AverageSpeed, 'f', 1) + unit, true));
    if (result.AverageSpeedStSp)
        add(valueLine(tr("Avg Speed"), QString::number(*result.AverageSpeedStSp, 'f', 1) + unit, true));
}

void VintageCarsTrialPrintout::print(const Record &record)
{
    Printer *printer = m_race->printer;
    if (!printer)
        return;
    // The lock is held to the end of the function, closing separator included, so another printout
    // that takes this mutex cannot mix its lines into the record.
    QMutexLocker lock(&printer->mutex);
    for (const Line &line : record.lines) {
        if (line.athlete)
            printer->printAthleteName(record.bibNumber, record.run, ATHLETE_LINE_END);
        else
            printer->printText(TEXT_MODE, TEXT_ATTRIBUTE, line.text, false);
    }
    if (record.complete)
        printer->printText(TEXT_MODE, TEXT_ATTRIBUTE, SEPARATOR + LINE_END, false);
}

QString VintageCarsTrialPrintout::valueLine(const QString &label, const QString &value, bool isSpeed) const
{
    // Times and deviations are moved left by as many spaces as the time precision value, while
    // speeds end flush right.
    const int trailing = isSpeed ? 0 : int(m_race->timePrecision());
    return alignLeft(label, LABEL_WIDTH) + alignRight(value, trailing, VALUE_WIDTH);
}

// The text is trimmed because alignRight counts every character; padding left in it would shift
// the column or push the value into being cut.
QString VintageCarsTrialPrintout::timeText(qint64 ticks) const
{
    return DateTime::displayTime(ticks, m_race->timePrecision() | Vek3Enum::QFMT_RUNNING, m_race->isOnlySeconds())
        .trimmed();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
