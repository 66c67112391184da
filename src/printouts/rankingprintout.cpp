// The ranking printout: the rows of a ranking proxy under run, group and
// rank-flag section headers, each section under the column heads of its
// kind of ranking. Rows, group names, program texts and run result blocks
// are read first, off the printer's lock; the lock is held only while the
// lines go out.

#include "printouts/printer.h"

#include "app/utils.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingproxymodel.h"
#include "models/rankingslistmodelex.h"
#include "printouts/listprintout.h"
#include "printouts/printfformat.h"
#include "printouts/printoutguard.h"
#include "printouts/printprogram.h"
#include "printouts/runresultblock.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const FUNCTION_NAME = "Wenlo::Vek3::UI::Printer::printRanking";
const QString LINE_END = QStringLiteral("\r\n");
const QString SEVEN_BLANKS = QStringLiteral("       ");
const QString TEN_BLANKS = QStringLiteral("          ");
// Outside a challenge, a row with one of these four flags has no position or time to show and goes
// to printUnrankedRow. gatherRanking uses the same mask to leave such rows without a run result
// block, so the two tests must stay in step.
constexpr qint64 UNRANKED_FLAGS = Vek3Enum::QRANK_EL | Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
constexpr qint64 TRACK_FLAGS = Vek3Enum::QPISTA_R | Vek3Enum::QPISTA_B;
// Largest 16-bit value. It is tested only for lap speed bases, where it stands for the stop and
// must not be printed as a channel number.
constexpr uint LAP_STOP = 65535;
// Passed for net times and for gaps alike, so the gap under a time has the same form as the time.
constexpr uint NET_TIME_FORMAT = 0x20;

// Everything the printout shows, read before the printer's lock.
struct RankingText
{
    RaceDataRows race;
    QVector<ListRow> rows;
    // Per row: the start group's name and the phase name of its run.
    QVector<QString> groupNames;
    QVector<QString> phaseNames;
    // Not indexed by row: holds blocks just for the rows that go through printRankedRow, in row
    // order. The printing side walks it with a counter of its own.
    QVector<RunResultBlock> runBlocks;
    // Stays empty unless the program has two lanes and the ranking is limited to one of them; an
    // empty text drops the Track line.
    QString track;
    // Index 0 goes with QPISTA_R and index 1 with QPISTA_B, the order in which printRankedRow
    // looks them up.
    QChar trackLetters[HEAD_TO_HEAD_TRACKS];
    // Starting value only. RankingLines takes a copy, which the heads of an intermediate or speed
    // ranking switch off.
    bool penaltyLayout = false;
    // Picks the wording of the column head, Points or Penalty; the figure in the rows is formatted
    // the same way in both cases.
    bool pointsForm = false;
    // This default and the next one hold when there is no running race.
    int rankingType = Vek3Enum::RANK_TYPE_ARRIVAL_TIME;
    int subType = Vek3Enum::RANK_SUB_TYPE_TOTAL;
    uint rankLogicalChannel = 0;
    int rankResultType = Vek3Enum::RANK_RUN;
    bool speedBase = false;
    QString speedUnit;
};

// Tells whether the events hold a base for the channel, which later decides between a speed unit
// and a plain time in the heads. Result types outside the three speed kinds, and a null model,
// answer false.
bool hasSpeedBase(EventsListModelEx *events, int resultType, uint channel)
{
    if (!events)
        return false;
    switch (resultType) {
    case Vek3Enum::RANK_AVG_SPEED_ST:
        return events->existAvgSpeedBaseSt(channel);
    case Vek3Enum::RANK_AVG_SPEED:
        return events->existAvgSpeedBase(channel);
    case Vek3Enum::RANK_RADIO_SPEED:
        return events->existRadioSpeedBase(channel);
    default:
        return false;
    }
}

// Takes QRANK_JG out, so that rows differing only in that mark stay in one section and count
// together. printRow reads the mark separately for the asterisk. An empty flag text converts to 0,
// which means ranked.
qint64 rankFlags(const ListRow &row)
{
    return row.text("RankingFlag").toLongLong() & ~qint64(Vek3Enum::QRANK_JG);
}

// Copies what the lines need out of the models, so that nothing here has to run under the
// printer's lock. A null argument fails the cast like a wrong type does, and the exception is
// raised inside the first guard of printRanking. The race, groups, ranking and events may each be
// null, and the matching texts then keep their defaults.
RankingText gatherRanking(QObject *argument, RunningRace *race, GroupsListModelEx *groups,
                          RankingsListModelEx *ranking, EventsListModelEx *events, bool printAllLaps,
                          const Printer &printer)
{
    auto *proxy = qobject_cast<RankingProxyModel *>(argument);
    if (!proxy)
        throw std::invalid_argument("not a ranking");
    RankingText text;
    text.race = readRaceDataRows(race);
    text.rows = readListRows(proxy);
    // Kept in a named local for the whole function because lanes is a plain pointer obtained
    // through it.
    const ProgramHold program = race ? race->program() : nullptr;
    const TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    if (race) {
        text.rankingType = race->rankingType();
        text.subType = race->rankingSubTypeTime();
        text.pointsForm = race->penaltyPointVisualizationMode() == 1;
        text.speedUnit = race->getSpeedString();
        // Only the run of the first row is asked about, and the answer stands for the whole
        // printout. With no program or no rows the value is none.
        const boost::optional<bool> penaltyRanking = program && !text.rows.isEmpty()
            ? program->printsPenaltyRanking(text.rows.first().text("Run").toInt())
            : boost::none;
        // The optional is tested, not its value: an answer of false is final and gives the plain
        // layout, while none falls back to the layout of the race's program.
        text.penaltyLayout = penaltyRanking ? *penaltyRanking : PrintProgram::of(race).printsPenaltyLayout();
        if (lanes && race->rankingColor() == Vek3Enum::RANK_TRACK_R)
            text.track = lanes->trackNameOf(0);
        else if (lanes && race->rankingColor() == Vek3Enum::RANK_TRACK_B)
            text.track = lanes->trackNameOf(1);
    }
    if (lanes) {
        for (int track = 0; track < HEAD_TO_HEAD_TRACKS; ++track)
            text.trackLetters[track] = lanes->trackLetterOf(track);
    }
    // The settings of the ranking printed, the race's live ranking otherwise.
    if (auto *source = qobject_cast<RankingsListModelEx *>(proxy->sourceModel()))
        ranking = source;
    // By now the pointer may have been replaced by the proxy's own source model, so the channel
    // and result type belong to the ranking being printed.
    if (ranking) {
        text.rankLogicalChannel = ranking->rankLogicalChannel();
        text.rankResultType = ranking->rankResultType();
    }
    // Has to follow the block above, since both arguments are read there.
    text.speedBase = hasSpeedBase(events, text.rankResultType, text.rankLogicalChannel);
    // Sized up front so that the index of a name equals the index of its row; entries not filled
    // below stay empty strings.
    text.groupNames.resize(text.rows.size());
    text.phaseNames.resize(text.rows.size());
    for (int row = 0; row < text.rows.size(); ++row) {
        const ListRow &read = text.rows.at(row);
        const uint run = read.text("Run").toUInt();
        // Group numbers are looked up together with the run, so the same number may carry another
        // name in another run.
        if (groups && !read.text("RankingGroup").isEmpty())
            text.groupNames[row] = groups->getGroupName(run, read.text("RankingGroup").toUInt());
        if (lanes)
            text.phaseNames[row] = lanes->phaseNameOfRun(int(run));
        // Must accept exactly the rows that printRow hands to printRankedRow, or blocks would slip
        // to the wrong competitor. With bibs 5, 7 and 9, where 7 is disqualified and the ranking
        // is no challenge, two blocks are stored: number 0 for bib 5 and number 1 for bib 9. The
        // final false leaves out the block's bib line, as the ranking row already shows the bib.
        if (printAllLaps && (text.rankingType == Vek3Enum::RANK_TYPE_CHALLENGE || !(rankFlags(read) & UNRANKED_FLAGS)))
            text.runBlocks.append(printer.gatherRunResult(read.text("BibNumber").toUInt(), run, false));
    }
    return text;
}

// Walks the rows once and remembers the last run, group, challenge and flag set, so that a header
// goes out only when one of them changes. The object serves one printout, because this memory is
// not reset, and it keeps a reference to the text, which must outlive it. The caller holds the
// printer's lock.
class RankingLines
{
public:
    // The run becomes a column of the rows for arrival-time and time-list rankings by bib number
    // or of all times. In those cases it no longer opens a section of its own.
    RankingLines(Printer &printer, const RankingText &text)
        : m_printer(printer)
        , m_text(text)
        , m_penaltyLayout(text.penaltyLayout)
        , m_runColumn((text.rankingType == Vek3Enum::RANK_TYPE_ARRIVAL_TIME ||
                       text.rankingType == Vek3Enum::RANK_TYPE_TIME_LIST) &&
                      (text.subType == Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER ||
                       text.subType == Vek3Enum::RANK_SUB_TYPE_ALL_TIMES))
        , m_challenge(text.rankingType == Vek3Enum::RANK_TYPE_CHALLENGE)
    {
    }

    void print(const QString &headerMessage)
    {
        printTitleAndRaceData(m_printer, Printer::tr("RANKING"), m_text.race);
        m_printer.printText(1, 2, LINE_END);
        m_printer.printText(1, 2, headerMessage);
        m_printer.printText(1, 2, LINE_END);
        if (!m_text.track.isEmpty())
            m_printer.printText(1, 2, Printer::tr("Track") + QStringLiteral(": ") + m_text.track + LINE_END);
        // Index of the next run result block, handed by reference through the rows because not
        // every row uses one up.
        int block = 0;
        for (int row = 0; row < m_text.rows.size(); ++row)
            printRow(row, block);
    }

private:
    // Works from the widest header to the narrowest: run, group, flag section, then the row. Each
    // header sets m_blockStart, which keeps the next one from adding another blank line directly
    // below it.
    void printRow(int index, int &block)
    {
        const ListRow &row = m_text.rows.at(index);
        const qint64 flags = rankFlags(row);
        const bool timeMark = row.text("RankingFlag").toLongLong() & Vek3Enum::QRANK_JG;
        const QString run = row.text("Run");
        const QString group = row.text("RankingGroup");
        // A row with an empty run opens no header and stays under the run before it.
        if (!m_runColumn && !run.isEmpty() && run != m_lastRun) {
            m_lastRun = run;
            if (!m_blockStart)
                m_printer.printLineFeed(1);
            const QString phase = m_text.phaseNames.at(index);
            // With a phase name just the last digit of the run is shown: run 12 prints as 2
            // followed by the phase. Without one the full 12 is printed.
            if (!phase.isEmpty())
                m_printer.printText(1, 2, Printer::tr("Run") + QLatin1Char(' ') + QString::number(run.toInt() % 10) +
                                              QLatin1Char(' ') + phase + LINE_END);
            else
                m_printer.printText(1, 2, Printer::tr("Run") + QLatin1Char(' ') + run + LINE_END);
            m_blockStart = true;
            // Forgetting the group makes its name appear again under the new run, even if the
            // group is the same as in the last one.
            m_lastGroup.clear();
            m_inSection = false;
        }
        // Compared with the previous group only, so rows of one group have to be adjacent to share
        // a header.
        if (!group.isEmpty() && group != m_lastGroup) {
            if (!m_blockStart)
                m_printer.printLineFeed(1);
            m_lastGroup = group;
            m_printer.printText(1, 2, m_text.groupNames.at(index));
            m_printer.printLineFeed(1);
            m_blockStart = true;
            m_inSection = false;
        }
        bool needsHeads = false;
        if (!m_challenge) {
            // A new run or group clears m_inSection, which forces a fresh section with its own
            // heads although the flags may be unchanged.
            if (!m_inSection || flags != m_sectionFlags) {
                beginSection(index, flags);
                needsHeads = true;
            }
        } else {
            // A challenge has no flag sections, so its heads follow a run or group header, or the
            // start of the printout. printRankedHeads clears m_blockStart; otherwise the heads
            // would come back on every row.
            needsHeads = m_blockStart;
        }
        // Challenge rows stay in the ranked layout whatever their flags, and printTime writes DSQ,
        // DNS or DNF in place of the time.
        const bool unranked = !m_challenge && (flags & UNRANKED_FLAGS);
        if (unranked)
            printUnrankedRow(row, needsHeads);
        else
            printRankedRow(row, flags, timeMark, needsHeads, block);
    }

    // Remembers the flags and prints the section's title with the number of its rows. It relies on
    // printRow having stored the current run and group already, because the look-ahead compares
    // against them.
    void beginSection(int index, qint64 flags)
    {
        m_inSection = true;
        m_sectionFlags = flags;
        if (!m_blockStart)
            m_printer.printLineFeed(1);
        // Starts at 1 for the row at hand and stops at the first row with other flags, another run
        // or another group. For flags SQ, SQ, EL the first row counts 2 and the title reads
        // Disqualified(2); the third row then opens its own section with (1).
        int count = 1;
        for (int next = index + 1; next < m_text.rows.size(); ++next) {
            const ListRow &ahead = m_text.rows.at(next);
            const QString run = ahead.text("Run");
            const QString group = ahead.text("RankingGroup");
            if ((!m_runColumn && !run.isEmpty() && run != m_lastRun) || (!group.isEmpty() && group != m_lastGroup) ||
                rankFlags(ahead) != flags)
                break;
            ++count;
        }
        const QString counted = QStringLiteral("(%1)").arg(count) + LINE_END;
        // Printed without a count, and in addition to one of the titles below when the row has
        // such a flag too.
        if (flags & Vek3Enum::QRANK_OUT_AFTER_PHASE1)
            m_printer.printText(1, 2, Printer::tr("Elim. after Ph.1") + LINE_END);
        // The first match names the section: a row flagged both SQ and NA is listed as
        // Disqualified.
        if (flags & Vek3Enum::QRANK_SQ)
            m_printer.printText(1, 2, Printer::tr("Disqualified") + counted);
        else if (flags & Vek3Enum::QRANK_EL)
            m_printer.printText(1, 2, Printer::tr("Deleted") + counted);
        else if (flags & Vek3Enum::QRANK_NP)
            m_printer.printText(1, 2, Printer::tr("Not Started") + counted);
        else if (flags & Vek3Enum::QRANK_NA)
            m_printer.printText(1, 2, Printer::tr("Not Finished") + counted);
        else if (!m_blockStart && !(flags & Vek3Enum::QRANK_OUT_AFTER_PHASE1))
            m_printer.printText(1, 2, LINE_END);
        m_blockStart = true;
    }

    // Takes both source texts and translates just the one chosen.
    QString pointsOrPenalty(const char *points, const char *penalty) const
    {
        return m_text.pointsForm ? Printer::tr(points) : Printer::tr(penalty);
    }

    // Besides printing the heads it fixes the layout of the rows below, through m_penaltyLayout
    // and m_speedLayout. printRankedRow therefore has to call it before it reads those two. Types
    // without a branch of their own, the challenge among them, end at the plain heads at the
    // bottom.
    void printRankedHeads()
    {
        m_blockStart = false;
        m_printer.printText(1, 2, LINE_END);
        // Used where the time stands on a line of its own below the penalty or the run, so its
        // head needs a second line as well.
        const QString timeHead = Printer::tr("              Time ") + LINE_END + LINE_END;
        const QString numTime = Printer::tr("Rnk  Num      Time ") + LINE_END + LINE_END;
        const int type = m_text.rankingType;
        if (type == Vek3Enum::RANK_TYPE_INTERMEDIATE) {
            m_penaltyLayout = false;
            // Channel 4 prints as "Lap   4", padded to three places; channel 0 has no number to
            // show and becomes "Lap F".
            if (m_text.rankLogicalChannel != 0)
                m_printer.printFormattedText(1, 2, (Printer::trFormat({"Lap %3.1u", nullptr}) + "\r\n").constData(),
                                             m_text.rankLogicalChannel);
            else
                m_printer.printText(1, 2, Printer::tr("Lap F") + LINE_END);
            m_printer.printText(1, 2, numTime);
            return;
        }
        if (type == Vek3Enum::RANK_TYPE_SPEED) {
            m_penaltyLayout = false;
            m_speedLayout = true;
            printSpeedBaseLine();
            if (m_text.speedBase)
                m_printer.printFormattedText(1, 2, (Printer::trFormat({"Rnk  Num   Speed[%s]", nullptr}) + "\r\n\r\n").constData(),
                                             m_text.speedUnit.toUtf8().constData());
            else
                m_printer.printText(1, 2, numTime);
            return;
        }
        // Here the run takes the place of the bib column, matching the first row format in
        // printRankedRow.
        if (m_runColumn && m_text.subType == Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER) {
            if (m_penaltyLayout)
                m_printer.printText(1, 2, pointsOrPenalty("Rnk  Run    Points", "Rnk  Run    Penalty") + LINE_END + timeHead);
            else
                m_printer.printText(1, 2, Printer::tr("Rnk  Run      Time ") + LINE_END + LINE_END);
            return;
        }
        // Position, bib and run fill the first line, so the penalty and time heads go below it,
        // just as the values do in the rows.
        if (m_runColumn) {
            m_printer.printText(1, 2, Printer::tr("Rnk  Num     Run   ") + LINE_END);
            if (m_penaltyLayout)
                m_printer.printText(1, 2, pointsOrPenalty("            Points", "            Penalty") + LINE_END);
            m_printer.printText(1, 2, timeHead);
            return;
        }
        if (m_penaltyLayout)
            m_printer.printText(1, 2, pointsOrPenalty("Rnk  Num    Points", "Rnk  Num    Penalty") + LINE_END + timeHead);
        else
            m_printer.printText(1, 2, numTime);
    }

    // Result types other than run, total and lap print nothing. The meaning of channel 0 depends
    // on the type: START-STOP for a run or total, START for a lap.
    void printSpeedBaseLine()
    {
        const uint channel = m_text.rankLogicalChannel;
        const int type = m_text.rankResultType;
        const auto numbered = [this, channel] {
            m_printer.printFormattedText(1, 2, (Printer::trFormat({"Speed Base     %u", nullptr}) + "\r\n").constData(),
                                         channel);
        };
        if (type == Vek3Enum::RANK_RUN || type == Vek3Enum::RANK_TOTAL) {
            if (channel != 0)
                numbered();
            else
                m_printer.printText(1, 2, Printer::tr("Speed Base:START-STOP") + LINE_END);
        } else if (type == Vek3Enum::RANK_LAP) {
            if (channel == 0)
                m_printer.printText(1, 2, Printer::tr("Speed Base:START") + LINE_END);
            else if (channel == LAP_STOP)
                m_printer.printText(1, 2, Printer::tr("Speed Base:STOP") + LINE_END);
            else
                numbered();
        }
    }

    // The width covers the nation too: at 17, three characters and a blank go to the nation and 13
    // are left for the name. The 3 in arg is a minimum, so a longer nation is not cut and widens
    // the text.
    QString nameText(const ListRow &row, int width) const
    {
        const QString full = printoutFullName(row.text("Surname"), row.text("Name"));
        QString field;
        if (m_printer.isNationPrintoutEnabled) {
            Utils::formatBibNumberText(full, field, width - 4, false);
            return QStringLiteral("%1 %2").arg(row.text("Nation"), 3).arg(field);
        }
        Utils::formatBibNumberText(full, field, width, false);
        return field;
    }

    // printGapLine asks this as well as the code that prints the name, so that the filler line is
    // dropped exactly when a name comes next.
    bool nameLineFollows(const ListRow &row) const
    {
        return m_printer.isNamePrintoutEnabled &&
               !printoutFullName(row.text("Surname"), row.text("Name")).isEmpty();
    }

    void printUnrankedRow(const ListRow &row, bool needsHeads)
    {
        if (needsHeads) {
            m_blockStart = false;
            m_printer.printText(1, 2, LINE_END);
            m_printer.printText(1, 2, (m_runColumn ? Printer::tr(" Num  Run   ") : Printer::tr(" Num ")) + LINE_END);
        }
        // Both layouts come to 23 characters: 5 + 1 + 17 without a run, and 5 + 1 + 3 + 1 + 13
        // with one. Ranked rows give their name line the same 23.
        int width = 17;
        if (m_runColumn) {
            m_printer.printFormattedText(1, 2, "%5.5s %3.3s", row.text("BibNumber").toUtf8().constData(),
                                         row.text("Run").toUtf8().constData());
            width = 13;
        } else {
            m_printer.printFormattedText(1, 2, "%5.5s", row.text("BibNumber").toUtf8().constData());
        }
        if (nameLineFollows(row))
            m_printer.printText(1, 2, QLatin1Char(' ') + nameText(row, width) + LINE_END);
        else
            m_printer.printText(1, 2, LINE_END);
    }

    // Position and bib go out without a line end, so that the time or penalty completes the line.
    // The gap, the run result block and the name follow in that order.
    void printRankedRow(const ListRow &row, qint64 flags, bool timeMark, bool needsHeads, int &block)
    {
        if (needsHeads)
            printRankedHeads();
        const QByteArray position = row.text("RankingPosition").toUtf8();
        const QByteArray bib = row.text("BibNumber").toUtf8();
        if (m_challenge) {
            const QString challenge = row.text("Challenge");
            if (!challenge.isEmpty() && challenge != m_lastChallenge) {
                m_lastChallenge = challenge;
                m_printer.printText(1, 2, Printer::tr("Challenge") + QStringLiteral(": ") + challenge);
                m_printer.printText(1, 2, LINE_END);
            }
        }
        const qint64 trackFlags = row.text("Flag").toLongLong() & TRACK_FLAGS;
        if (m_runColumn && m_text.subType == Vek3Enum::RANK_SUB_TYPE_BIB_NUMBER) {
            m_printer.printFormattedText(0, 0, "%-4.4s %-5.5s", position.constData(), row.text("Run").toUtf8().constData());
        } else if (m_runColumn) {
            m_printer.printFormattedText(1, 2, "%-4.4s %-5.5s    %-3.3s\r\n", position.constData(), bib.constData(),
                                         row.text("Run").toUtf8().constData());
            // Ten is the width of position, blank and bib, 4 + 1 + 5, so the time on this second
            // line starts in the column it has in the one-line layouts.
            m_printer.printText(0, 0, TEN_BLANKS);
        } else if (m_challenge && trackFlags != 0) {
            // The letter fills the blank between position and bib, which keeps the columns in
            // place. If both track flags are set, QPISTA_R decides.
            const QChar letter = m_text.trackLetters[(trackFlags & Vek3Enum::QPISTA_R) ? 0 : 1];
            m_printer.printFormattedText(0, 0, "%-4.4s%c%-5.5s", position.constData(), int(letter.toLatin1()),
                                         bib.constData());
        } else {
            m_printer.printFormattedText(0, 0, "%-4.4s %-5.5s", position.constData(), bib.constData());
        }
        bool isNumber = false;
        // An empty or non-numeric text leaves isNumber false, which is how a missing value is told
        // from a true 0.
        const double penalty = row.text("Penalty").toDouble(&isNumber);
        // A speed ranking takes its figure from the penalty value, read as seconds and turned into
        // ticks for display. Net time and gap are not printed in this layout.
        if (m_speedLayout) {
            m_printer.printText(0, 0, SEVEN_BLANKS);
            if (isNumber)
                m_printer.printText(1, 2, DateTime::displayTime(Utils::secondsToTicks(penalty), 0x2001, true).trimmed() +
                                              LINE_END);
            else
                m_printer.printText(1, 2, LINE_END);
        } else {
            if (m_penaltyLayout) {
                m_printer.printText(0, 0, SEVEN_BLANKS);
                m_printer.printText(1, 2, (isNumber ? DateTime::displayPenalty(penalty, 0x2000) : QString()) + LINE_END);
                m_printer.printText(0, 0, TEN_BLANKS);
            }
            printTime(row, flags, timeMark);
            printGapLine(row, flags);
        }
        // Uses up one block per ranked row, in step with the order in which gatherRanking stored
        // them.
        if (!m_text.runBlocks.isEmpty() && block < m_text.runBlocks.size())
            m_printer.printRunResultBlock(m_text.runBlocks.at(block++));
        if (nameLineFollows(row))
            m_printer.printText(1, 2, nameText(row, 23) + LINE_END + LINE_END);
    }

    void printTime(const ListRow &row, qint64 flags, bool timeMark)
    {
        // Emptiness is tested on the text because the number would be 0 for a missing time as well
        // as for a real time of zero.
        const QString netText = row.text("NetTime");
        const qint64 net = netText.toLongLong();
        if (m_challenge) {
            // Disqualified and deleted share one word, and this test comes first, so it wins over
            // not started and not finished.
            if (flags & (Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_EL))
                m_printer.printText(1, 2, Printer::tr("DSQ", "DISQUALIFIED") + LINE_END);
            else if (flags & Vek3Enum::QRANK_NP)
                m_printer.printText(1, 2, Printer::tr("DNS", "DID NOT STARTED") + LINE_END);
            else if (flags & Vek3Enum::QRANK_NA)
                m_printer.printText(1, 2, Printer::tr("DNF", "DID NOT FINISHED") + LINE_END);
            else if (netText.isEmpty())
                m_printer.printEmptyLines(1);
            else
                m_printer.printText(1, 2, DateTime::displayNetTime(net, NET_TIME_FORMAT) + LINE_END);
            return;
        }
        if (netText.isEmpty()) {
            m_printer.printText(1, 2, LINE_END);
            return;
        }
        QString time = DateTime::displayNetTime(net, NET_TIME_FORMAT);
        // The asterisk replaces the last character instead of being added, which keeps the width:
        // a text of 1:02.35 goes out as 1:02.3*. An empty text has no last character to replace.
        if (timeMark && !time.isEmpty())
            time[time.size() - 1] = QLatin1Char('*');
        m_printer.printText(1, 2, time + LINE_END);
    }

    void printGapLine(const ListRow &row, qint64 flags)
    {
        if (!m_printer.isPrintGap)
            return;
        const bool nameFollows = nameLineFollows(row);
        // The first place has no gap to show; a blank line stands in for it unless a name follows
        // or this is a challenge.
        if (row.text("RankingPosition") == QLatin1String("1")) {
            if (!m_challenge && !nameFollows)
                m_printer.printText(1, 2, LINE_END);
        } else if ((flags & UNRANKED_FLAGS) || row.text("NetTime").isEmpty() || row.text("TimeGap").isEmpty()) {
            if (!nameFollows)
                m_printer.printText(1, 2, LINE_END);
        } else {
            // Right-aligned and cut to 24 characters, with no line end. printAthleteName takes the
            // same 24 as a full line.
            m_printer.printFormattedText(1, 2, "%24.24s",
                                         DateTime::displayTimeGap(row.text("TimeGap").toLongLong(), NET_TIME_FORMAT)
                                             .toUtf8()
                                             .constData());
        }
    }

    Printer &m_printer;
    const RankingText &m_text;
    bool m_penaltyLayout;
    bool m_speedLayout = false;
    // True at the start and after a header, false once column heads are out. The next header reads
    // it to decide whether a blank line must come first.
    bool m_blockStart = true;
    const bool m_runColumn;
    const bool m_challenge;
    QString m_lastRun;
    QString m_lastGroup;
    QString m_lastChallenge;
    bool m_inSection = false;
    // Has a meaning only while m_inSection is true.
    qint64 m_sectionFlags = 0;
};

} // namespace

// Runs in two guarded steps. Each model pointer is loaded once and passed on, so the whole read
// works with one set of objects. If reading fails, the lines are skipped and the footer is still
// printed.
void Printer::printRanking(QObject *objRankingProxyModel, const QString &headerMessage, bool printALlLaps)
{
    const QString errorText = tr("Error printing ranking");
    RankingText text;
    const bool read = guardPrintout(FUNCTION_NAME, errorText, [&] {
        text = gatherRanking(objRankingProxyModel, runningRace.load(), groupsModel.load(), rankingModel.load(),
                             eventsModel.load(), printALlLaps, *this);
    });
    // Covers the lines and the footer together, so no other printout can come between them.
    // printRunResultBlock locks the same mutex again further down, which requires it to be
    // recursive.
    QMutexLocker locker(&mutex);
    if (read)
        guardPrintout(FUNCTION_NAME, errorText, [&] { RankingLines(*this, text).print(headerMessage); });
    printListFooter(*this);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
