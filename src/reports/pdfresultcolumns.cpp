// The columns of a result table. Three layouts share one table of group
// positions: A (no TOTAL, no penalty) shows its lap groups and the finish
// group, B and C show at most three lap groups, the finish group and a last
// group of their own (TOTAL with its GAP, or the penalty column) at the
// place of one more group.

#include "reports/pdfprinter.h"
#include "reports/reportprogram.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

#include <QSharedPointer>

#include <algorithm>
#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The time, gap and mark columns of one group, without the name shift.
struct GroupPlace
{
    int time;
    int gap;
    int mark;
};

constexpr int MAX_LAP_GROUPS = 4;
constexpr int MAX_LAP_GROUPS_BEFORE_TOTAL = 3;

// The places of the groups of a table of 2 to 5 groups (the last one may be
// the TOTAL or penalty group).
const std::array<std::array<GroupPlace, 5>, 4> GROUP_PLACES = {{
    {{{451, 578, 610}, {887, 1006, 1035}}},
    {{{451, 578, 610}, {887, 1006, 1035}, {1320, 1446, 1477}}},
    {{{397, 524, 586}, {799, 925, 988}, {1198, 1324, 1387}, {1570, 1710, 1760}}},
    {{{400, 509, 572}, {748, 857, 919}, {1096, 1205, 1267}, {1446, 1555, 1618}, {1766, 1875, 1923}}},
}};

const GroupPlace &groupPlace(int groups, int group)
{
    return GROUP_PLACES.at(std::size_t(groups - 2)).at(std::size_t(group));
}

// Layout A without laps: the finish and a wider GAP, no mark column.
constexpr int PLAIN_FINISH_X = 451;
constexpr int PLAIN_GAP_X = 678;
// Layout B without laps in a show-jumping race.
constexpr int FIRST_PHASE_TOTAL_X = 650;

constexpr int POSITION_X = 35;
constexpr int NUMBER_X = 127;
constexpr int NAME_X = 239;

struct NameColumn
{
    int width;
    int shift;
};

// By layout index (laps, plus one with a TOTAL or penalty column).
NameColumn nameColumnOf(int layoutIndex, bool nameShown)
{
    if (layoutIndex <= 2)
        return nameShown ? NameColumn{650, 650} : NameColumn{350, 300};
    if (layoutIndex == 3)
        return nameShown ? NameColumn{400, 400} : NameColumn{200, 200};
    return NameColumn{203, 203};
}

// What the race decides about the columns.
struct RaceKind
{
    bool firstPhase = false;
    bool vintage = false;
    bool points = false;
};

RaceKind raceKind()
{
    RaceKind kind;
    if (const QSharedPointer<RunningRace> race = currentRunningRace()) {
        kind.firstPhase = ReportProgram::of(race.data()).runsInPhases();
        kind.vintage = race->isVintageCarsRace();
        kind.points = race->penaltyPointVisualizationMode() == Vek3Enum::PTS;
    }
    return kind;
}

class ColumnWriter
{
public:
    ColumnWriter(QList<ReportColumn> &columns, int shift, bool vintagePenalties)
        : m_columns(columns)
        , m_shift(shift)
        , m_vintagePenalties(vintagePenalties)
    {
    }

    void value(const QString &header, int x)
    {
        m_columns.append(
            ReportColumn(header, ReportColumn::Value, x + m_shift, boost::none, ReportColumn::ALIGN_RIGHT));
    }
    void gap(const QString &header, int x)
    {
        // A vintage-car penalty table shows the penalty in place of the gap.
        if (m_vintagePenalties)
            value(PDFPrinter::tr("PEN"), x);
        else
            m_columns.append(
                ReportColumn(header, ReportColumn::Gap, x + m_shift, boost::none, ReportColumn::ALIGN_RIGHT));
    }
    void mark(int x)
    {
        if (m_vintagePenalties)
            hidden(ReportColumn::Mark, ReportColumn::ALIGN_LEFT);
        else
            m_columns.append(ReportColumn(QString(), ReportColumn::Mark, x + m_shift));
    }
    void group(const QString &time, const QString &gapHeader, const GroupPlace &place)
    {
        value(time, place.time);
        gap(gapHeader, place.gap);
        mark(place.mark);
    }
    // A column the table leaves out: position 0, width 0.
    void hidden(ReportColumn::Kind kind, int alignment, const QString &header = QString())
    {
        m_columns.append(ReportColumn(header, kind, 0, 0, alignment));
    }

private:
    QList<ReportColumn> &m_columns;
    const int m_shift;
    const bool m_vintagePenalties;
};

} // namespace

int PDFPrinter::lapGroupCount(int lapCount, bool penaltyColumn, bool totalRanking)
{
    const int most = penaltyColumn || totalRanking ? MAX_LAP_GROUPS_BEFORE_TOTAL : MAX_LAP_GROUPS;
    return std::max(0, std::min(lapCount, most));
}

void PDFPrinter::buildResultColumns(QList<ReportColumn> &columns, bool penaltyColumn, bool nameColumn,
                                    bool infoColumn, int lapCount, bool totalRanking, bool perAthlete)
{
    columns.clear();
    const RaceKind race = raceKind();
    columns.append(ReportColumn(tr("#"), ReportColumn::Text, POSITION_X));
    columns.append(ReportColumn(perAthlete ? tr("Run") : tr("No", "Number"), ReportColumn::Mark, NUMBER_X));

    const bool endsWithTotal = penaltyColumn || totalRanking;
    const int layoutIndex = endsWithTotal ? lapCount + 1 : lapCount;
    int shift = 0;
    if (nameColumn || infoColumn) {
        const QString header = nameColumn && infoColumn ? tr("Name") + QLatin1Char('/') + tr("Info")
                               : nameColumn             ? tr("Name")
                                                        : tr("Info");
        const NameColumn name = nameColumnOf(layoutIndex, nameColumn);
        columns.append(ReportColumn(header, ReportColumn::Text, NAME_X, name.width));
        shift = name.shift;
    }

    const int lapGroups = lapGroupCount(lapCount, penaltyColumn, totalRanking);
    ColumnWriter write(columns, shift, penaltyColumn && race.vintage);
    if (!endsWithTotal && lapGroups == 0) {
        write.value(tr("FINISH"), PLAIN_FINISH_X);
        if (race.vintage)
            write.hidden(ReportColumn::Gap, ReportColumn::ALIGN_RIGHT, tr("GAP"));
        else
            write.gap(tr("GAP"), PLAIN_GAP_X);
        return;
    }

    // The lap groups and the finish group, then B's and C's last group.
    const int groups = lapGroups + (endsWithTotal ? 2 : 1);
    for (int lap = 1; lap <= lapGroups; ++lap)
        write.group(tr("LAP%1").arg(lap), tr("GAP%1").arg(lap), groupPlace(groups, lap - 1));
    // A race run in phases (never a vintage-car race) names its finish the
    // first phase and leaves its gap header empty.
    const bool firstPhase = race.firstPhase && lapGroups == 0 && endsWithTotal;
    write.group(firstPhase ? tr("FIRST PHASE") : tr("FINISH"), firstPhase ? QString() : tr("GAP"),
                groupPlace(groups, lapGroups));
    if (!endsWithTotal)
        return;

    const GroupPlace &last = groupPlace(groups, lapGroups + 1);
    if (penaltyColumn) {
        write.value(race.points ? tr("POINTS") : tr("PENALTY"), last.time);
    } else if (firstPhase) {
        write.value(tr("TOTAL"), FIRST_PHASE_TOTAL_X);
        write.gap(QString(), last.gap);
    } else {
        write.value(tr("TOTAL"), last.time);
        write.gap(tr("GAP"), last.gap);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
