/*
 * Writes a ranking list to a sheet, with the captions in row 1 and proxy row p in sheet row p + 2.
 * writeRankings walks the rows and keeps a running column number, because some columns depend on
 * the form's switches or the race. timeText chooses what the time column shows and asks
 * outOfRankingText for the state that replaces a time. The flags of OUT_OF_RANKING blank the rank,
 * penalty and gap of a row.
 */
#include "reports/rankingsexport.h"

#include "entities/vek3enum.h"
#include "models/sortfilterproxymodel.h"
#include "race/datetime.h"
#include "reports/exportrace.h"
#include "reports/exportrow.h"
#include "reports/exporttexts.h"
#include "reports/sheetexport.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 OUT_OF_RANKING = Vek3Enum::QRANK_EL | Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;

// The state that stands in the time column of a row out of the ranking;
// empty for a ranked row.
QString outOfRankingText(qint64 rankFlags)
{
    // The order decides when several flags are set: a row with both QRANK_SQ and QRANK_NP reads as
    // disqualified.
    if (rankFlags & Vek3Enum::QRANK_SQ)
        return ExportTexts::disqualified();
    if (rankFlags & Vek3Enum::QRANK_EL)
        return ExportTexts::deleted();
    if (rankFlags & Vek3Enum::QRANK_NA)
        return ExportTexts::didNotFinish();
    if (rankFlags & Vek3Enum::QRANK_NP)
        return ExportTexts::didNotStart();
    return QString();
}

// An empty result means that no cell is written. The value is looked for before the state, so a
// disqualified row without a Penalty stays blank in a speed ranking, as does one without a NetTime
// in the others.
QString timeText(const ExportRow &row, const RankingColumns &columns, qint64 rankFlags)
{
    const QString status = outOfRankingText(rankFlags);
    if (columns.speed) {
        if (!row.present("Penalty"))
            return QString();
        if (!status.isEmpty())
            return status;
        // Three decimals are fixed, so 87.5 is written as 87.500.
        if (columns.speedBase)
            return QString::number(row.real("Penalty"), 'f', 3);
        return DateTime::displayNetTime(row.ticks("NetTime"), 0);
    }
    if (!row.present("NetTime"))
        return QString();
    if (!status.isEmpty())
        return status;
    QString text = DateTime::displayNetTime(row.ticks("NetTime"), 0);
    if (rankFlags & Vek3Enum::QRANK_JG)
        text += QLatin1Char('*');
    return text;
}

} // namespace

void writeRankings(SheetExport &course, const QVariantList &header, const RankingColumns &columns)
{
    // The captions passed in end before the name: with five of them Name goes to column 6 and
    // Group to column 7.
    const int n = header.size();
    for (int i = 0; i < n; ++i)
        course.write(1, i + 1, header.at(i).toString());
    course.write(1, n + 1, ExportTexts::name());
    if (columns.groupVisible)
        course.write(1, n + 2, ExportTexts::group());

    const ExportRace race;
    const bool penaltyColumn = race.answers().exportsPenaltyColumn();
    for (int p = 0; p < course.proxy().count(); ++p) {
        const ExportRow row(course.proxy(), p);
        const int r = p + 2;
        const qint64 rankFlags = row.ticks("RankingFlag");
        const bool out = (rankFlags & OUT_OF_RANKING) != 0;
        // A row out of the ranking (DNF, DNS, DSQ, deleted) keeps no rank.
        if (row.present("RankingPosition") && !out)
            course.write(r, 1, row.text("RankingPosition"));
        if (row.nonZero("BibNumber"))
            course.write(r, 2, row.text("BibNumber"));
        // Columns 1 and 2 are fixed; from here c is the next column to fill, 4 with the run column
        // and 3 without.
        int c = 3;
        if (columns.runVisible) {
            if (row.present("Run"))
                course.write(r, 3, row.text("Run"));
            c = 4;
        }
        if (penaltyColumn && row.present("Penalty")) {
            // The penalty is a real: its fraction is kept.
            if (!out)
                course.write(r, c, DateTime::displayPenalty(row.real("Penalty"), Vek3Enum::QFMT_RUNNING));
            ++c;
        }
        const QString time = timeText(row, columns, rankFlags);
        if (!time.isEmpty())
            course.write(r, c, time);
        ++c;
        if (columns.gap) {
            if (row.present("TimeGap") && !out)
                course.write(r, c, DateTime::displayTimeGap(row.ticks("TimeGap"), 0, boost::none, false));
            ++c;
        }
        if (race.hasTwoLanes()) {
            // QPISTA_R wins when both lane bits are set and gives track 0; QPISTA_B alone gives
            // track 1.
            const qint64 flags = row.ticks("Flag");
            if (flags & (Vek3Enum::QPISTA_R | Vek3Enum::QPISTA_B))
                course.write(r, c, race.trackName((flags & Vek3Enum::QPISTA_R) ? 0 : 1));
            ++c;
        }
        if (row.present("Name") || row.present("Surname"))
            course.write(r, c, row.surnameAndName());
        ++c;
        if (columns.groupVisible && row.present("GroupName"))
            course.write(r, c, row.text("GroupName"));
        course.rowDone(p);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
