// The starting-list printout: the rows of a starting-lists proxy under run,
// group and start-date lines, or as head-to-head pairs in a two-lane race.
// Rows, group names and program texts are read first, off the printer's
// lock; the lock is held only while the lines go out.

#include "printouts/printer.h"

#include "app/application.h"
#include "app/utils.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistsproxymodel.h"
#include "printouts/listprintout.h"
#include "printouts/printfformat.h"
#include "printouts/printoutguard.h"
#include "printouts/printprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Both guardPrintout calls in printStartingList, the reading one and the printing one, pass this
// same name.
const char *const FUNCTION_NAME = "Wenlo::Vek3::UI::Printer::printStartingList";
const QString LINE_END = QStringLiteral("\r\n");
// The indent is eleven columns. Position and bib fill ten ("%-4d %-5s"), so a time after this
// break begins in the same column as one set behind the bib with a single space.
const QString CONTINUATION = QStringLiteral("\r\n           ");
constexpr uint GAP_FORMAT = 0x8005;
constexpr uint START_TIME_FORMAT = 0x2005;
// printPairs treats this bib like zero and prints "Not assigned" for it.
constexpr int UNASSIGNED_BIB = 64999;
// The two widths belong together: three nation letters and a blank take four columns, and 4 + 9
// gives the 13 of a name printed alone. Change one only with the other.
constexpr int NAME_WITH_NATION = 9;
constexpr int NAME_ALONE = 13;

// Everything the printout shows, read before the printer's lock.
struct StartingListText
{
    RaceDataRows race;
    // The index into rows is shared with groupNames, so rows must not be added, removed or sorted
    // once the names are filled in.
    QVector<ListRow> rows;
    // Per row: the start group's name of a row with a reference.
    QVector<QString> groupNames;
    // Stays false without a race, which makes print() choose the plain list.
    bool headToHead = false;
    bool phaseBracket = false;
    // Left empty when the program has no two lanes; the "%6.6s" field in printPairs then prints as
    // blanks.
    QString trackNames[HEAD_TO_HEAD_TRACKS];
    // Per run number, its phase's name when the runs are bracketed.
    QHash<int, QString> phaseNames;
    bool onlySeconds = false;
    int dateOrder = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
};

// A QVariant can be valid and still hold a null value, so both tests are needed before a value
// counts as present.
bool isSet(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

// Runs inside the first guardPrintout call, so the exception for a wrong argument ends the reading
// and the caller's text keeps its defaults. A null race or a null groups model is allowed: the
// first leaves the race-dependent fields at their defaults, the second leaves every group name
// empty.
StartingListText gatherStartingList(QObject *argument, RunningRace *race, GroupsListModelEx *groups)
{
    auto *proxy = qobject_cast<StartingListsProxyModel *>(argument);
    if (!proxy)
        throw std::invalid_argument("not a starting list");
    StartingListText text;
    text.race = readRaceDataRows(race);
    text.rows = readListRows(proxy);
    if (race) {
        text.headToHead = PrintProgram::of(race).racesTwoTracks();
        text.onlySeconds = race->isOnlySeconds();
        // The lanes pointer comes out of this program, so program has to stay in scope until the
        // track and phase names are copied.
        const ProgramHold program = race->program();
        if (const TwoLanes *lanes = program ? program->twoLanes() : nullptr) {
            for (int track = 0; track < HEAD_TO_HEAD_TRACKS; ++track)
                text.trackNames[track] = lanes->trackNameOf(track);
            text.phaseBracket = lanes->usesPhaseBrackets();
            // The bracket flag is part of the loop condition, so without brackets no phase name is
            // asked for. Rows of one run overwrite the same entry, and a row with an empty run
            // lands under 0, because toInt gives 0 for empty text.
            for (int row = 0; text.phaseBracket && row < text.rows.size(); ++row) {
                const int run = text.rows.at(row).text("Run").toInt();
                text.phaseNames.insert(run, lanes->phaseNameOfRun(run));
            }
        }
    }
    if (const QSharedPointer<Application> application = applicationPointer)
        text.dateOrder = application->dateFormat();
    // Sized to the rows up front, so printList can index it with any row number; rows skipped
    // below keep an empty name.
    text.groupNames.resize(text.rows.size());
    for (int row = 0; row < text.rows.size(); ++row) {
        const ListRow &read = text.rows.at(row);
        // The reference is the mark of a row that may open a group. Bib and run are checked for
        // text before conversion, since toUInt would turn an empty one into 0 and look up a group
        // for bib or run 0.
        if (!groups || !isSet(read.value("Reference")) || read.text("BibNumber").isEmpty() ||
            read.text("Run").isEmpty())
            continue;
        const uint run = read.text("Run").toUInt();
        const boost::optional<uint> group = groups->getGroup(read.text("BibNumber").toUInt(), run);
        if (group)
            text.groupNames[row] = groups->getGroupName(run, *group);
    }
    return text;
}

// Keeps references to the printer and the text, so both must outlive it. printStartingList builds
// it as a temporary for a single print() call while holding the mutex; nothing in here locks.
class StartingListLines
{
public:
    StartingListLines(Printer &printer, const StartingListText &text, bool printGap)
        : m_printer(printer)
        , m_text(text)
        , m_printGap(printGap)
    {
    }

    // The total comes last because m_printedRows is counted while the rows go out. It therefore
    // counts printed rows, not rows of the model.
    void print()
    {
        printTitleAndRaceData(m_printer, Printer::tr("Starting List"), m_text.race);
        m_printer.printEmptyLines(1);
        if (m_text.headToHead)
            printPairs();
        else
            printList();
        m_printer.printEmptyLines(1);
        m_printer.printText(0, 0, Printer::tr("Total: %1").arg(m_printedRows));
    }

private:
    void printList()
    {
        // headPending asks for a column head before the next row. groupNameArmed allows one group
        // name before the next row that has a reference and no gap. Run changes set both.
        bool headPending = true;
        bool groupNameArmed = true;
        int position = 1;
        QString lastRun;
        QDate lastStartDate;
        for (int row = 0; row < m_text.rows.size(); ++row) {
            const ListRow &read = m_text.rows.at(row);
            const QString bib = read.text("BibNumber");
            // Skipped before any state changes: a row without a bib takes no position, is not
            // counted and cannot open a run.
            if (bib.isEmpty())
                continue;
            const QString run = read.text("Run");
            const QVariant startTime = read.value("StartTime");
            QVariant gap;
            // An empty run does not count as a change; the row stays under the last run printed.
            if (!run.isEmpty() && run != lastRun) {
                lastRun = run;
                // Each printed row clears headPending, so here it is still true only ahead of the
                // first printed row. The blank line thus separates runs but does not precede the
                // first one.
                if (!headPending)
                    m_printer.printLineFeed(1);
                m_printer.printText(1, 2, Printer::tr("Run") + QLatin1Char(' ') + run + LINE_END);
                groupNameArmed = true;
                headPending = true;
                position = 1;
            }
            // The name is printed once for a stretch of referenced rows without a gap, and a row
            // with a gap arms it again. In one run with gaps none, none, set, none, the name
            // stands before the first and the fourth row, each time followed by a new column head.
            // A gap on a row without a reference is not taken over.
            if (isSet(read.value("Reference"))) {
                if (isSet(read.value("Gap"))) {
                    gap = read.value("Gap");
                    groupNameArmed = true;
                } else if (groupNameArmed) {
                    groupNameArmed = false;
                    m_printer.printLineFeed(1);
                    m_printer.printText(0, 0, m_text.groupNames.at(row));
                    m_printer.printLineFeed(1);
                    headPending = true;
                }
            }
            // Tested after the run and group lines, so a row that opens both a run and a group
            // gets one column head, below both.
            if (headPending) {
                headPending = false;
                printColumnHead();
            }
            // The first date always differs from the null QDate. The remembered date is not reset
            // by a new run, so a run starting on the same day as the one before gets no date line
            // of its own.
            if (isSet(startTime) && startTime.toDateTime().date() != lastStartDate) {
                lastStartDate = startTime.toDateTime().date();
                printStartDate(startTime.toDateTime());
            }
            // Position counts on across groups and restarts only with a run. Position 3 with bib
            // 12 fills ten columns: "3" padded to four, a blank, "12" padded to five.
            m_printer.printFormattedText(1, 2, "%-4d %-5s", position, bib.toUtf8().constData());
            ++position;
            if (m_printer.isNamePrintoutEnabled)
                printName(read);
            if (isSet(gap)) {
                m_printer.printText(0, 0, m_printer.isNamePrintoutEnabled ? CONTINUATION : QStringLiteral(" "));
                printTimeOf(GAP_FORMAT, gap);
            }
            if (isSet(startTime)) {
                // The start time can follow the bib directly only if neither a name nor a gap has
                // been printed after it; otherwise it goes on a continuation line.
                const bool sameLine = !m_printer.isNamePrintoutEnabled && !isSet(gap);
                m_printer.printText(0, 0, sameLine ? QStringLiteral(" ") : CONTINUATION);
                printTimeOf(START_TIME_FORMAT, startTime);
            }
            m_printer.printEmptyLines(1);
            ++m_printedRows;
        }
    }

    // Pairs and tracks count from each run's first row, so a run of odd
    // length does not swap the tracks of the next.
    void printPairs()
    {
        QString lastRun;
        QString lastPair;
        int indexInRun = 0;
        for (const ListRow &read : m_text.rows) {
            const QString run = read.text("Run");
            if (!run.isEmpty() && run != lastRun) {
                lastRun = run;
                // Without this reset, a run of two rows would end on pair "1" and the next run,
                // which also begins with pair "1", would lose its heading. The empty value also
                // suppresses the blank line before a run's first pair.
                lastPair.clear();
                indexInRun = 0;
                m_printer.printLineFeed(1);
                printPairRunHeader(run);
            }
            // Rows 0 and 1 of a run make pair 1, rows 2 and 3 pair 2. The divisor 2 has to agree
            // with HEAD_TO_HEAD_TRACKS, which picks the track name below.
            const QString pair = QString::number(indexInRun / 2 + 1);
            if (lastPair != pair) {
                if (!lastPair.isEmpty())
                    m_printer.printEmptyLines(1);
                lastPair = pair;
                // The translated word becomes part of a format string, so it passes through
                // formatLiteral first; a percent sign in it would otherwise be read as a
                // conversion.
                const QByteArray format = formatLiteral(Printer::tr("Challenge")) + " %u\r\n";
                m_printer.printFormattedText(1, 2, format.constData(), uint(indexInRun / 2 + 1));
            }
            m_printer.printFormattedText(0, 0, "%6.6s: ",
                                         m_text.trackNames[indexInRun % HEAD_TO_HEAD_TRACKS].toUtf8().constData());
            // Empty or non-numeric text, 0 and 64999 all print as "Not assigned". Unlike in
            // printList, such a row is still printed and counted, because leaving it out would
            // shift the following rows to the wrong track.
            bool isNumber = false;
            const QString bib = read.text("BibNumber");
            const int bibNumber = bib.toInt(&isNumber);
            if (isNumber && bibNumber != 0 && bibNumber != UNASSIGNED_BIB)
                m_printer.printFormattedText(1, 2, "%-5s", bib.toUtf8().constData());
            else
                m_printer.printText(1, 2, Printer::tr("Not assigned"));
            if (m_printer.isNamePrintoutEnabled) {
                m_printer.printEmptyLines(1);
                printName(read);
            }
            m_printer.printEmptyLines(1);
            ++m_printedRows;
            ++indexInRun;
        }
    }

    void printPairRunHeader(const QString &run)
    {
        if (m_text.phaseBracket) {
            // With brackets only the last digit of the run is shown, and the phase name tells the
            // runs apart: run 12 prints as "Run 2" followed by the name stored under 12. The
            // lookup needs the full number.
            const int number = run.toInt();
            m_printer.printText(1, 2, Printer::tr("Run") + QLatin1Char(' ') + QString::number(number % 10) + LINE_END);
            m_printer.printText(1, 2, m_text.phaseNames.value(number));
        } else {
            m_printer.printText(1, 2, Printer::tr("Run") + QLatin1Char(' ') + run + LINE_END);
        }
        m_printer.printEmptyLines(1);
    }

    void printColumnHead()
    {
        m_printer.printEmptyLines(1);
        m_printer.printText(0, 0, Printer::tr("#Sta Num. "));
        if (m_printGap) {
            m_printer.printText(0, 0, Printer::tr("Gap"));
            m_printer.printEmptyLines(1);
        }
        if (m_printer.isNamePrintoutEnabled) {
            if (m_printer.isNationPrintoutEnabled)
                m_printer.printText(0, 0, Printer::tr("Nat "));
            m_printer.printText(0, 0, Printer::tr("Name"));
        }
        m_printer.printEmptyLines(1);
    }

    void printStartDate(const QDateTime &start)
    {
        m_printer.printText(1, 2, LINE_END + Printer::tr("Date: "));
        DateFields fields;
        // The layout below is fixed, so the chosen date order can reach the paper only through the
        // way this call fills the fields.
        DateTime::ticksToDateFields(DateTime::qDateTimeToTicks(start), fields, m_text.dateOrder);
        m_printer.printFormattedText(1, 2, "%02u/%02u/%04u\r\n", uint(fields.day), uint(fields.month),
                                     uint(fields.year));
    }

    void printName(const ListRow &read)
    {
        const QString fullName = printoutFullName(read.text("Surname"), read.text("Name"));
        QString field;
        // The nation field is padded as well as cut to three characters, so names line up even
        // where a nation is short or empty.
        if (m_printer.isNationPrintoutEnabled) {
            Utils::formatBibNumberText(fullName, field, NAME_WITH_NATION, false);
            m_printer.printFormattedText(1, 2, "%3.3s %s\r\n", read.text("Nation").toUtf8().constData(),
                                         field.toUtf8().constData());
        } else {
            Utils::formatBibNumberText(fullName, field, NAME_ALONE, false);
            m_printer.printText(1, 2, field + LINE_END);
        }
    }

    // Gaps are stored as date-times too, so gap and start time share this conversion to ticks and
    // differ only in the format word.
    void printTimeOf(uint formatWord, const QVariant &time)
    {
        m_printer.printTime(1, 2, formatWord, DateTime::qDateTimeToTicks(time.toDateTime()), 0, 0, false,
                            m_text.onlySeconds);
    }

    Printer &m_printer;
    const StartingListText &m_text;
    const bool m_printGap;
    int m_printedRows = 0;
};

} // namespace

// Race and groups model are loaded once, for the reading; the lines then come from the copied
// text. If the reading fails, the list is left out but the footer is still printed. The footer
// stands outside both guards, yet under the lock, so nothing can get between it and the list.
void Printer::printStartingList(QObject *objStartingListProxyModel, bool printGap)
{
    const QString errorText = tr("Error printing stating list");
    StartingListText text;
    const bool read = guardPrintout(FUNCTION_NAME, errorText, [&] {
        text = gatherStartingList(objStartingListProxyModel, runningRace.load(), groupsModel.load());
    });
    QMutexLocker locker(&mutex);
    if (read)
        guardPrintout(FUNCTION_NAME, errorText, [&] { StartingListLines(*this, text, printGap).print(); });
    printListFooter(*this);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
