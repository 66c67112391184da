// The PDF rankings report: the ranking list of a form as the form shows it
// (its order and filter), in one table, or a table per challenge or per
// start group; after the row cells its TOTAL and GAP, or its penalty.

#include "reports/pdfprinter.h"
#include "reports/reportprogram.h"

#include "app/application.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/sortfilterproxymodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "app/utils.h"
#include "reports/exportrow.h"
#include "reports/laptimescache.h"
#include "reports/pdfreport.h"
#include "reports/reportprinter.h"
#include "reports/reportrace.h"
#include "reports/waitoverlay.h"

#include <QPointer>

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using PdfReport::Table;

// Rows out of the ranking, with no rank and no gap: deleted, disqualified,
// not arrived, not started.
constexpr qint64 NO_GAP = Vek3Enum::QRANK_EL | Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;

// The helpers here are no members of PDFPrinter, so a plain tr would not find the class's
// translations; this forwards to them.
QString tr(const char *text, const char *disambiguation = nullptr)
{
    return PDFPrinter::tr(text, disambiguation);
}

// The status of the first flag set, in this order; empty for none.
QString statusText(qint64 flags)
{
    // The order decides between several flags: disqualified together with not arrived reads "DSQ".
    // The four flags tested are those of NO_GAP, so a row has a status text exactly when it is out
    // of the ranking; keep the two in step.
    if (flags & Vek3Enum::QRANK_SQ)
        return tr("DSQ", "DISQUALIFIED");
    if (flags & Vek3Enum::QRANK_EL)
        return tr("DEL", "DELETED");
    if (flags & Vek3Enum::QRANK_NA)
        return tr("DNF", "DID NOT FINISHED");
    if (flags & Vek3Enum::QRANK_NP)
        return tr("DNS", "DID NOT STARTED");
    return QString();
}

// The display names of the race's program and configuration.
QString programName(const RunningRace &race)
{
    // Each link of the chain may be null, and then the name is empty and the report still goes on.
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    const auto program = configuration ? configuration->getidProgram() : nullptr;
    return program ? Utils::getProgramName(program->getidProgram()) : QString();
}

QString configurationName(const RunningRace &race)
{
    const auto entity = race.race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? Utils::getConfigurationName(configuration->getidConfiguration()) : QString();
}

} // namespace

// Goes through the list once, collecting rows in one table that is drawn when the title changes
// and once more after the loop. Rows are not sorted here: a challenge or group that comes back
// further down the list opens another table with the same title.
bool PDFPrinter::printRankings(QObject *proxyModel, int rankResultType, bool runVisible, bool isShowPenalty,
                               int rankGroup, const QString &path)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    // The form owns the list's lifetime and events are processed during the loop, so a QPointer is
    // used: it turns null when the model is destroyed.
    const QPointer<SortFilterProxyModel> list = qobject_cast<SortFilterProxyModel *>(proxyModel);
    if (!race || !list) {
        qWarning().noquote() << "No open race or ranking list to report";
        return false;
    }
    return PdfReport::guarded("Wenlo::Vek3::UI::PDFPrinter::printRankings", path, [&](bool &opened) {
        const PdfReport::PageTexts texts = PdfReport::pageTexts(*race);
        ReportPrinter printer(path, tr("Ranking"), programName(*race), configurationName(*race), texts.raceName,
                              texts.raceDate, texts.deviceName, texts.serialNumber, texts.version);
        if (printer.failed)
            return false;
        // From here on an exception makes guarded() delete the file. Until then whatever already
        // stands at the path is left alone.
        opened = true;
        WaitOverlay overlay;

        // Held between 0 and 4: a race with 6 intermediate laps is reported with 4.
        const int laps = PdfReport::reportLaps(*race);
        const bool hasAthletes = PdfReport::hasAthletes(*race);
        const bool vintage = race->isVintageCarsRace();
        const bool total = rankResultType == Vek3Enum::RANK_TOTAL || rankResultType == Vek3Enum::RANK_CHALLENGE_TOTAL;
        const bool challenges =
            rankResultType == Vek3Enum::RANK_CHALLENGE_RUN || rankResultType == Vek3Enum::RANK_CHALLENGE_TOTAL;
        const bool gaps = ReportProgram::of(race.data()).showsResultGaps();
        const ProgramHold program = race->program();
        // With 3 laps and both average and radio speeds this gives 2 + 2 + 1 = 5 lines.
        const int linesPerRow = PdfReport::linesPerRow(*race, laps, program && program->showsStartInfo());
        LapTimesCache lapCache;
        QList<ReportColumn> columns;
        // The penalty, name, lap and total switches must be the ones passed to fillResultRow
        // below, or the cells would land under the wrong column heads.
        buildResultColumns(columns, isShowPenalty, hasAthletes, false, laps, total, false);

        Table table;
        for (int i = 0; i < list->count(); ++i) {
            const ExportRow row(*list, i);
            // Stays empty when the list is split neither by challenge nor by group, so the title
            // never changes and one table holds all rows. Challenges take precedence over groups.
            QString title;
            if (challenges)
                title = tr("Challenge") + QStringLiteral(": ") + QString::number(row.integer("Challenge"));
            else if (rankGroup != 0)
                title = row.text("GroupName");
            // The first row only names the table; treating it as a change of title would draw an
            // empty table ahead of it.
            if (i == 0) {
                table.restart(title);
            } else if (title != table.title) {
                // With challenges 1, 1, 2 the table of challenge 1 is drawn with its two rows when
                // the third row is reached, before that row is filled in.
                printer.drawTable(table.title, table.cells, table.rows, columns, linesPerRow);
                table.restart(title);
            }

            const QVariant bib = PdfReport::valueOf(row, "BibNumber");
            const QVariant run = PdfReport::valueOf(row, "Run");
            const qint64 flags = row.ticks("RankingFlag");
            // fillResultRow advances this past the finish group. Afterwards it is the index of the
            // penalty or TOTAL column, and the one after it is GAP.
            int column = 0;
            // A row out of the ranking (DNF, DNS, DSQ, deleted) keeps no rank.
            const QVariant position = flags & NO_GAP ? QVariant(QString()) : PdfReport::valueOf(row, "RankingPosition");
            fillResultRow(list, table.cells, table.rows, column, lapCache, i, hasAthletes, false, runVisible, vintage,
                          isShowPenalty, total, laps, position, QVariant(),
                          PdfReport::valueOf(row, "Surname"), PdfReport::valueOf(row, "Name"), run, bib,
                          PdfReport::valueOf(row, "RankingFlag"), PdfReport::optionalInt(row, "RankingGroup"), false,
                          QVariant());
            // Without both a bib and a run the row keeps only the cells written so far.
            if (bib.isValid() && run.isValid()) {
                const QString status = statusText(flags);
                const QString jg = flags & Vek3Enum::QRANK_JG ? QStringLiteral("*") : QString();
                if (isShowPenalty) {
                    const QVariant penalty = PdfReport::valueOf(row, "Penalty");
                    // A status takes the place of the penalty figure, and the "*" goes only before
                    // a figure, not before a status.
                    if (penalty.isValid())
                        addCell(table.cells, table.rows, column,
                                !status.isEmpty()
                                    ? status
                                    : jg + DateTime::displayPenalty(penalty.toDouble(), Vek3Enum::QFMT_RUNNING)
                                               .trimmed());
                } else if (total && PdfReport::valueOf(row, "NetTime").isValid()) {
                    // As with the penalty, a disqualified row shows "DSQ" here instead of its net
                    // time.
                    addCell(table.cells, table.rows, column,
                            !status.isEmpty() ? status
                                              : jg + DateTime::displayNetTime(row.ticks("NetTime"), 0).trimmed());
                    // The ranking leaves the leader's gap empty: it is 0.
                    const bool leader = row.text("RankingPosition") == QLatin1String("1");
                    QVariant gap = PdfReport::valueOf(row, "TimeGap");
                    if (!gap.isValid() && leader)
                        gap = qlonglong(0);
                    // A gap needs a program that shows gaps and a row still in the ranking. The
                    // flags are tested again because a row that is out may still carry a TimeGap
                    // value.
                    if (gap.isValid() && gaps && !(flags & NO_GAP)) {
                        // The leader's gap is green and the others' red.
                        addCell(table.cells, table.rows, column + 1,
                                DateTime::displayTimeGap(gap.toLongLong(), 0, boost::none, true).trimmed(),
                                leader ? ReportColours::green() : ReportColours::red());
                    }
                }
            }
            // Counted only once the row is complete, as every cell above is placed by this number.
            ++table.rows;
            // Rows 0, 10, 20 and so on let pending events run, which keeps the window responding
            // during a long list.
            if (i % 10 == 0) {
                // Events can close the race or destroy the form's list, so the list is checked
                // before the next row reads it. The exception ends the report, and guarded()
                // removes the unfinished file.
                processEventsKeepingRace(race, PdfReport::RACE_CLOSED);
                if (!list)
                    throw std::runtime_error("the ranking list went during the report");
            }
        }
        // The last table; an empty list still shows its column header row.
        printer.drawTable(table.title, table.cells, table.rows, columns, linesPerRow);
        return true;
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
