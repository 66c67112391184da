// The cells of a result row: position, number, name and information, then
// a block of three columns (time, gap, mark) per lap group and for the
// finish, or the status of a disqualified, not finished or not started run.
// Every line of a block writes all three columns (the radio speed, the last
// line, only the first), so the lines of the three columns stay aligned.

#include "reports/pdfprinter.h"
#include "reports/reportprogram.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/laprecord.h"
#include "reports/laptimescache.h"

#include <QSharedPointer>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Width of one block. A block that is skipped must still move the column on by this much, or
// everything after it lands under the wrong headers. ColumnWriter::group appends the same three
// columns, hidden ones included.
constexpr int BLOCK_COLUMNS = 3;

QString textOf(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

QString rankMark(int rank)
{
    return QStringLiteral("(%1)").arg(rank);
}

QString gapText(qint64 gap)
{
    // A zero gap is printed too: it marks the leader.
    return DateTime::displayTimeGap(gap, 0, boost::none, true).trimmed();
}

// What the race decides about a lap block.
struct BlockRace
{
    bool noGaps = false;
    bool averageSpeeds = false;
    bool radioSpeeds = false;
};

// Reads the race's switches again for each block. Without an open race all three stay false, so a
// block then shows gaps and no speed lines.
BlockRace blockRace()
{
    BlockRace block;
    if (const QSharedPointer<RunningRace> race = currentRunningRace()) {
        block.noGaps = !ReportProgram::of(race.data()).showsResultGaps();
        block.averageSpeeds = race->isExistAverageSpeedLength();
        block.radioSpeeds = race->isExistRadioSpeedLength();
    }
    return block;
}

} // namespace

PDFPrinter::PDFPrinter(QObject *parent)
    : QObject(parent)
{
}

PDFPrinter::~PDFPrinter() = default;

// Adding to the same row and column again puts a further line into that cell. The name with its
// information and the lines of a lap block are built this way, so the order of the calls is the
// order of the lines.
void PDFPrinter::addCell(ReportCells &cells, int row, int column, const QString &text, const QColor &colour)
{
    cells.add(row, column, ReportCell{text, colour});
}

// column is both input and result: it enters at the row's first cell and leaves after the finish
// block, where ResultsReport::fillRow puts the penalty. With a name column and two lap groups,
// starting at 0, the position is in 0, the number in 1, the name in 2, the laps in 3 to 5 and 6 to
// 8, the finish in 9 to 11, and column ends as 12.
void PDFPrinter::fillResultRow(SortFilterProxyModel *model, ReportCells &cells, int row, int &column,
                               LapTimesCache &lapCache, int modelRow, bool showName, bool showInfo, bool bibWithRun,
                               bool vintage, bool penaltyColumn, bool totalRanking, int lapCount,
                               const QVariant &position, const QVariant &info, const QVariant &surname,
                               const QVariant &name, const QVariant &run, const QVariant &bib,
                               const QVariant &rankFlags, const boost::optional<int> &group, bool perAthlete,
                               const QVariant &referenceTime)
{
    if (position.isValid())
        addCell(cells, row, column, position.toString());
    ++column;

    // An athlete's table shows only the run, since its title already has the bib. Otherwise bib 12
    // in run 2 reads 12/R2 (before translation) when runs are mixed, and plain 12 when they are
    // not.
    QString number;
    if (perAthlete)
        number = textOf(run);
    else if (bibWithRun && run.isValid())
        number = textOf(bib) + QLatin1Char('/') + tr("R", "Run") + run.toString();
    else
        number = textOf(bib);
    addCell(cells, row, column++, number);

    if (showName || showInfo) {
        if (showName) {
            // The name cell is written even when it is empty, so that the information stays on the
            // second line of the shared column.
            const bool named = surname.isValid() || name.isValid();
            addCell(cells, row, column,
                    named ? (textOf(surname) + QLatin1Char(' ') + textOf(name)).trimmed() : QString());
        }
        if (showInfo)
            addCell(cells, row, column, textOf(info).trimmed());
        ++column;
    }

    // Lap times are looked up by bib and run together, so a row lacking either ends here with
    // column still at the first block. The caller tests the same two values before it adds a
    // penalty.
    if (!bib.isValid() || !run.isValid())
        return;

    const QVariantMap laps = cachedLapTimes(lapCache, bib.toInt(), run.toInt());
    // As many lap groups as the table's columns hold.
    const int lapGroups = lapGroupCount(lapCount, penaltyColumn, totalRanking);
    const bool jgMark = rankFlags.toLongLong() & Vek3Enum::QRANK_JG;
    // Laps are keyed by their number as text, the finish by the text of QSTOP. A lap that was not
    // recorded leaves its block blank.
    for (int lap = 1; lap <= lapGroups; ++lap) {
        const auto entry = laps.constFind(QString::number(lap));
        if (entry == laps.constEnd())
            column += BLOCK_COLUMNS;
        else
            fillLapCells(model, cells, entry.value().toMap(), lapGroups, lap, lapCache, vintage, penaltyColumn,
                         column, row, modelRow, group, jgMark, QVariant());
    }

    // The first match wins: a run flagged both QRANK_SQ and QRANK_NA shows DSQ. Lap blocks already
    // written stay in the row; the status replaces only the finish block.
    const qint64 flags = rankFlags.toLongLong();
    QString status;
    if (flags & Vek3Enum::QRANK_SQ)
        status = tr("DSQ", "DISQUALIFIED");
    else if (flags & Vek3Enum::QRANK_NA)
        status = tr("DNF", "DID NOT FINISHED");
    else if (flags & Vek3Enum::QRANK_NP)
        status = tr("DNS", "DID NOT STARTED");
    if (!status.isEmpty()) {
        addCell(cells, row, column, status);
        column += BLOCK_COLUMNS;
        return;
    }
    const auto finish = laps.constFind(QString::number(Vek3Enum::QSTOP));
    if (finish == laps.constEnd())
        column += BLOCK_COLUMNS;
    else
        fillLapCells(model, cells, finish.value().toMap(), lapGroups, Vek3Enum::QSTOP, lapCache, vintage,
                     penaltyColumn, column, row, modelRow, group, jgMark, referenceTime);
}

// Writes one block and moves column past it. The lines follow a fixed order: split, average speed,
// lap time, lap average speed, radio speed; those that do not apply are left out. The split
// decides whether there is a block at all.
void PDFPrinter::fillLapCells(SortFilterProxyModel *model, ReportCells &cells, const QVariantMap &lap,
                              int lapCount, int lapNumber, LapTimesCache &lapCache, bool vintage, bool penaltyColumn,
                              int &column, int row, int modelRow, const boost::optional<int> &group, bool jgMark,
                              const QVariant &reference)
{
    const boost::optional<qint64> split = LapRecord::ticks(lap, LapRecord::splitTimeValue());
    if (!split) {
        column += BLOCK_COLUMNS;
        return;
    }
    const boost::optional<qint64> lapTime = LapRecord::ticks(lap, LapRecord::lapTimeValue());
    bool penaltyConverts = false;
    // A penalty that is missing or is no number becomes none rather than 0, and the sign of a
    // negative one is dropped.
    const double penaltyValue = lap.value(LapRecord::eventPenaltyValue()).toDouble(&penaltyConverts);
    const boost::optional<double> penalty =
        penaltyConverts ? boost::optional<double>(std::fabs(penaltyValue)) : boost::none;

    const BlockRace race = blockRace();
    // Vintage-car races and races without gaps show no standing: it is not asked.
    const bool ranked = !vintage && !race.noGaps;
    // The standing is a default value when the row is not ranked, so its gaps and ranks may be
    // read only in the branches where ranked holds.
    const LapStanding standing =
        ranked ? computeLapStanding(model, lapCache, modelRow, lapNumber, group, split, lapTime) : LapStanding();
    // Only the finish is given a reference; the lap blocks pass an invalid value and so never
    // match. The comparison is of exact ticks, not of the displayed text.
    bool referenceConverts = false;
    const qint64 referenceTicks = reference.toLongLong(&referenceConverts);
    const bool atReference = reference.isValid() && referenceConverts && referenceTicks == *split;

    const int c0 = column;
    const int c1 = column + 1;
    const int c2 = column + 2;
    const QColor grey = ReportColours::grey();

    const QString judgedMark = jgMark ? QStringLiteral("*") : QString();
    addCell(cells, row, c0, judgedMark + lap.value(LapRecord::splitTime()).toString().trimmed());
    if (vintage) {
        addCell(cells, row, c1, DateTime::displayPenaltyWithPrecision(penalty, Vek3Enum::QFMT_RUNNING));
        addCell(cells, row, c2, QString());
    } else if (race.noGaps) {
        addCell(cells, row, c1, QString());
        addCell(cells, row, c2, QString());
    } else {
        // Red is any place but the first, magenta a first place whose time equals the reference,
        // green another first place. With two start groups, the leader holding the best time of
        // all is magenta and a slower leader of the other group is green.
        const QColor colour = standing.splitRank != 1 ? ReportColours::red()
                              : atReference           ? ReportColours::magenta()
                                                      : ReportColours::green();
        addCell(cells, row, c1, gapText(standing.splitGap), colour);
        addCell(cells, row, c2, penaltyColumn ? QString() : rankMark(standing.splitRank));
    }

    if (race.averageSpeeds) {
        addCell(cells, row, c0, lap.value(LapRecord::averageSpeed()).toString());
        addCell(cells, row, c1, QString());
        addCell(cells, row, c2, QString());
    }

    // The lap time line is left out for lap 1 and, as lapCount is the number of lap groups shown,
    // for the finish of a table without any.
    if (lapNumber != 1 && lapCount != 0 && lapTime) {
        addCell(cells, row, c0, lap.value(LapRecord::lapTime()).toString().trimmed(), grey);
        if (ranked) {
            addCell(cells, row, c1, gapText(standing.lapGap), grey);
            addCell(cells, row, c2, rankMark(standing.lapRank), grey);
        } else {
            addCell(cells, row, c1, QString());
            addCell(cells, row, c2, QString());
        }
        if (race.averageSpeeds) {
            addCell(cells, row, c0, lap.value(LapRecord::lapAverageSpeed()).toString().trimmed(), grey);
            addCell(cells, row, c1, QString());
            addCell(cells, row, c2, QString());
        }
    }

    if (race.radioSpeeds)
        addCell(cells, row, c0, tr("SR", "Radio Speed") + lap.value(LapRecord::radioSpeed()).toString().trimmed(),
                grey);
    column += BLOCK_COLUMNS;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
