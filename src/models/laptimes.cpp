// The lap-by-lap history of a bib's run up to a passage, for QML: as a list
// of rows or as a map keyed by lap number.

#include "models/eventslistmodelex.h"

#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Used to find the passage and the list's start row. The search for the single laps in getLapItems
// excludes NOT_VALID_OR_SPEED instead.
constexpr qint64 LAP_LIST_EXCLUDED = SKIPPED_LAP_FLAG | SKIPPED_FLAG | SQ_FLAG | NP_FLAG | ANN_FLAG; // 4227744

bool isLap(qint64 channel)
{
    // Both ends count: 1 and QMAX_LAP_NUMBER are laps, 0 is not.
    return channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER;
}

QString timeText(const boost::optional<qint64> &ticks)
{
    return DateTime::displayTimeWithDecimals(ticks, Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE);
}

} // namespace

// Picks the passage the history ends at: ptrend when given, otherwise a search by bib, run and
// channel. byBib is set before the first return, so the caller may read it even when the result is
// empty.
EventsListModelEx::EventPtr EventsListModelEx::lapListPassage(int bib, int run, int logicCh, const EventPtr &ptrend,
                                                              bool &byBib)
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    byBib = ModelProgram::of(m_race).runsStopwatch() && program && program->handlesBibInAux();
    // In this mode only the finish has a history, and the test comes before ptrend, so a given
    // passage does not get round it.
    if (byBib && logicCh != Vek3Enum::QSTOP)
        return EventPtr();
    if (ptrend)
        return ptrend;
    EventInfo info;
    initSearch(info, false);
    info.run = quint32(run);
    info.excludedFlags = LAP_LIST_EXCLUDED;
    // Here the bib is matched against aux2 of the finish events, and bibNumber stays as initSearch
    // left it.
    if (byBib) {
        info.logicalChannel = Vek3Enum::QSTOP;
        info.aux2 = bib;
    } else {
        info.bibNumber = quint32(bib);
        info.logicalChannel = quint32(logicCh);
    }
    return findNext(info, true);
}

// Builds one item per lap from 1 up to the lap before the passage, then one for the passage
// itself. A passage on lap 4 whose predecessor is on lap 3 gives items 1, 2, 3 and 4. Without a
// predecessor or a start the list is empty, which lapListItems answers with a single item.
EventsListModelEx::LapItems EventsListModelEx::getLapItems(const EventPtr &passage)
{
    LapItems items;
    if (!passage || !m_race)
        return items;
    EventPtr start;
    boost::optional<qint64> lapTime;
    boost::optional<double> lapSpeed;
    const EventPtr previous =
        calcLapValues(QVariant(), 0, 0, 0, passage, start, lapTime, &lapSpeed, boost::none);
    if (!previous || !start)
        return items;
    const bool vintage = m_race->isVintageCarsRace();
    // Splits count from the run's start, captured once for every item. RunTime is set before
    // calcSpeeds gets the row, and the speeds are read from the row afterwards.
    const auto fill = [&](LapItem &item, const EventPtr &event, const boost::optional<qint64> &itemLapTime,
                          const boost::optional<double> &itemLapSpeed, const EventPtr &itemPrevious) {
        Result row;
        row.RunTime = ticksDifference(event, start);
        item.Split = row.RunTime;
        item.LapTime = itemLapTime;
        item.LapSpeed = itemLapSpeed;
        calcSpeeds(event, row, itemPrevious);
        item.AverageSpeed = row.AverageSpeedStSp;
        item.RadioSpeed = row.RadioSpeed;
        item.RowIndex = int(event->getRowIndex());
        item.Ticks = event->getTicks();
        if (vintage)
            item.EventPenalty = calcEventPenalty(event, start, false, true);
    };
    const qint64 previousChannel = previous->getLogicalChannel();
    if (isLap(previousChannel)) {
        for (int lap = 1; lap <= previousChannel; ++lap) {
            auto item = std::make_shared<LapItem>();
            item->Lap = lap;
            EventInfo info;
            initSearch(info, true);
            info.bibNumber = quint32(passage->getBibNumber());
            info.run = quint32(passage->getRun());
            info.logicalChannel = quint32(lap);
            info.excludedFlags = NOT_VALID_OR_SPEED;
            // A lap without a valid event still gets its item, holding the lap number alone, so
            // the list has no gaps: with lap 2 missed, items 1, 2 and 3 still follow each other.
            if (const EventPtr lapEvent = findNext(info, true)) {
                // A copy, since calcLapValues can write to its start argument and fill still needs
                // the run's own start.
                EventPtr lapStart = start;
                boost::optional<qint64> itemLapTime;
                boost::optional<double> itemLapSpeed;
                const EventPtr lapPrevious = calcLapValues(QVariant(), 0, 0, 0, lapEvent, lapStart, itemLapTime,
                                                           &itemLapSpeed, boost::none);
                fill(*item, lapEvent, itemLapTime, itemLapSpeed, lapPrevious);
            }
            items.push_back(item);
        }
    }
    // A finish that directly follows the start has no laps to list. It adds nothing here, so
    // lapListItems makes its item without a lap time. A finish or lap flagged NA_FLAG is left out
    // too, though the laps before it stay.
    const bool finishAfterStart = passage->getLogicalChannel() == Vek3Enum::QSTOP && previous == start;
    if (!(passage->getFlag() & NA_FLAG) && !finishAfterStart) {
        auto item = std::make_shared<LapItem>();
        item->Lap = int(passage->getLogicalChannel());
        fill(*item, passage, lapTime, lapSpeed, previous);
        items.push_back(item);
    }
    return items;
}

// The passage must not be empty, since it is read without a test; both callers return early in
// that case. With byBib the lap search is skipped and the single item is built at once.
EventsListModelEx::LapItems EventsListModelEx::lapListItems(const EventPtr &passage, bool byBib)
{
    LapItems items = byBib ? LapItems() : getLapItems(passage);
    if (!items.empty())
        return items;
    // A passage without laps before it: one item of its own, without lap
    // values.
    auto item = std::make_shared<LapItem>();
    item->Lap = int(passage->getLogicalChannel());
    item->RowIndex = int(passage->getRowIndex());
    item->Ticks = passage->getTicks();
    const EventPtr start = findStart(QVariant(), 0, 0, passage, true, true);
    Result row;
    // A finish flagged NA_FLAG keeps its lap number and row index but gets no split, even when a
    // start was found.
    const bool missedFinish = passage->getLogicalChannel() == Vek3Enum::QSTOP && (passage->getFlag() & NA_FLAG);
    if (start && !missedFinish) {
        item->Split = ticksDifference(passage, start);
        row.RunTime = item->Split;
    }
    // Called even without a start or a split; row.RunTime is then unset.
    calcSpeeds(passage, row, start);
    item->AverageSpeed = row.AverageSpeedStSp;
    item->RadioSpeed = row.RadioSpeed;
    if (m_race && m_race->isVintageCarsRace())
        item->EventPenalty = calcEventPenalty(passage, start, false, true);
    items.push_back(item);
    return items;
}

// Turns an item into a QML row. Texts for split, lap time and speeds are always present, while
// their "Value" keys exist only when there is a value, so QML can tell an unset value from a zero.
QVariantMap EventsListModelEx::lapRow(const LapItem &item, bool withRowIndex) const
{
    const QString speedUnit = m_race ? m_race->getSpeedString() : QString();
    const auto speedText = [&](const boost::optional<double> &speed) {
        // One decimal and the unit: 87.46 becomes "87.5" followed by the race's speed unit. An
        // unset speed gives an empty text, without the unit.
        return speed ? QString::number(*speed, 'f', 1) + QLatin1Char(' ') + speedUnit : QString();
    };
    QVariantMap row;
    // The finish shows a translated letter here, while LapValue keeps the QSTOP number for sorting
    // or comparing.
    row.insert(QStringLiteral("Lap"), item.Lap == Vek3Enum::QSTOP ? tr("F", "Final") : QString::number(item.Lap));
    row.insert(QStringLiteral("LapValue"), item.Lap);
    if (withRowIndex && item.RowIndex)
        row.insert(QStringLiteral("RowIndex"), *item.RowIndex);
    if (item.Ticks) {
        row.insert(QStringLiteral("Time"), DateTime::displayCronoTime(*item.Ticks));
        row.insert(QStringLiteral("TimeValue"), *item.Ticks);
    }
    row.insert(QStringLiteral("SplitTime"), timeText(item.Split));
    if (item.Split)
        row.insert(QStringLiteral("SplitTimeValue"), *item.Split);
    row.insert(QStringLiteral("LapTime"), timeText(item.LapTime));
    if (item.LapTime)
        row.insert(QStringLiteral("LapTimeValue"), *item.LapTime);
    row.insert(QStringLiteral("RadioSpeed"), speedText(item.RadioSpeed));
    if (item.RadioSpeed)
        row.insert(QStringLiteral("RadioSpeedValue"), *item.RadioSpeed);
    row.insert(QStringLiteral("AverageSpeed"), speedText(item.AverageSpeed));
    if (item.AverageSpeed)
        row.insert(QStringLiteral("AverageSpeedValue"), *item.AverageSpeed);
    row.insert(QStringLiteral("LapAverageSpeed"), speedText(item.LapSpeed));
    if (item.LapSpeed)
        row.insert(QStringLiteral("LapAverageSpeedValue"), *item.LapSpeed);
    if (m_race && m_race->isVintageCarsRace()) {
        row.insert(QStringLiteral("EventPenalty"),
                   item.EventPenalty ? DateTime::displayPenaltyWithPrecision(item.EventPenalty, Vek3Enum::QFMT_RUNNING)
                                     : QString());
        if (item.EventPenalty)
            row.insert(QStringLiteral("EventPenaltyValue"), *item.EventPenalty);
        // The reference time depends on the lap alone, so it is present even when the item has no
        // penalty.
        row.insert(QStringLiteral("ReferenceTime"), DateTime::displayNetTime(getReferenceTime(item.Lap)).trimmed());
    }
    return row;
}

QVariantMap EventsListModelEx::startLapRow(const EventPtr &start, bool withRowIndex) const
{
    QVariantMap row;
    row.insert(QStringLiteral("Lap"), tr("S", "START"));
    row.insert(QStringLiteral("LapValue"), 0);
    // Without a start the row still holds its label and lap value 0, so a list that asked for a
    // start row gets one.
    if (!start)
        return row;
    if (start->getTicks()) {
        row.insert(QStringLiteral("Time"), DateTime::displayCronoTime(*start->getTicks()));
        row.insert(QStringLiteral("TimeValue"), *start->getTicks());
    }
    if (withRowIndex)
        row.insert(QStringLiteral("RowIndex"), int(start->getRowIndex()));
    const boost::optional<qint64> radio = start->getRadioSpeed();
    const QString speedUnit = m_race ? m_race->getSpeedString() : QString();
    // The start's radio speed is a whole number, so 87 shows as "87.0" with the unit, and its
    // value key holds the integer.
    row.insert(QStringLiteral("RadioSpeed"),
               radio ? QString::number(double(*radio), 'f', 1) + QLatin1Char(' ') + speedUnit : QString());
    if (radio)
        row.insert(QStringLiteral("RadioSpeedValue"), *radio);
    return row;
}

QVariantList EventsListModelEx::getListLapTimes(int bib, int run, int logicCh, bool addStartEvent)
{
    return getListLapTimes(bib, run, logicCh, addStartEvent, EventPtr());
}

QVariantList EventsListModelEx::getListLapTimes(int bib, int run, int logicCh, bool addStartEvent,
                                                const EventPtr &ptrend)
{
    QVariantList rows;
    bool byBib = false;
    const EventPtr passage = lapListPassage(bib, run, logicCh, ptrend, byBib);
    if (!passage)
        return rows;
    if (addStartEvent) {
        EventPtr start = passage;
        // When the start itself was asked for, the passage found is already the start. Otherwise
        // the search begins at the passage and looks for a start of the same bib and run.
        if (logicCh != Vek3Enum::QSTART) {
            EventInfo info;
            initSearch(info, true);
            info.current = passage;
            info.bibNumber = quint32(passage->getBibNumber());
            info.run = quint32(passage->getRun());
            info.logicalChannel = Vek3Enum::QSTART;
            info.excludedFlags = LAP_LIST_EXCLUDED;
            start = findNext(info, false);
        }
        rows.append(startLapRow(start, true));
    }
    for (const std::shared_ptr<LapItem> &item : lapListItems(passage, byBib))
        rows.append(lapRow(*item, true));
    return rows;
}

QVariantMap EventsListModelEx::getMapLapTimes(int bib, int run, int logicCh)
{
    return getMapLapTimes(bib, run, logicCh, EventPtr());
}

QVariantMap EventsListModelEx::getMapLapTimes(int bib, int run, int logicCh, const EventPtr &ptrend)
{
    QVariantMap rows;
    bool byBib = false;
    const EventPtr passage = lapListPassage(bib, run, logicCh, ptrend, byBib);
    if (!passage)
        return rows;
    // Unlike the list, the map gets its start from findStart and has no "0" entry when none is
    // found.
    const EventPtr start = findStart(QVariant(), 0, 0, passage, true, true);
    if (start)
        rows.insert(QStringLiteral("0"), startLapRow(start, false));
    for (const std::shared_ptr<LapItem> &item : lapListItems(passage, byBib))
        rows.insert(QString::number(item->Lap), lapRow(*item, false));
    return rows;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
