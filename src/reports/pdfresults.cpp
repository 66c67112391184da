// The PDF results report of the open race: a general table (one per start
// group when the race has groups), a table per run and a table per athlete,
// as the operator chooses in the report-type dialog. The rows come from a
// results model of the report's own, built from the race's events, so the
// race's live results list and its views are never touched.

#include "reports/pdfprinter.h"

#include "app/application.h"
#include "app/inputcombobox.h"
#include "app/msgbox.h"
#include "entities/vek3enum.h"
#include "models/resultslistsproxymodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "models/eventslistmodelex.h"
#include "reports/exportrow.h"
#include "reports/laptimescache.h"
#include "reports/pdfreport.h"
#include "reports/reportprinter.h"
#include "reports/reportrace.h"
#include "reports/waitoverlay.h"

#include <QQmlEngine>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using PdfReport::Table;

// The report types of the dialog, in its order.
enum ReportType { COMBINED = 0, ONLY_GENERAL = 1, ONLY_BY_RUNS = 2, ONLY_BY_ATHLETES = 3 };
// Must equal the number of ReportType values and of texts given to the box, because it bounds both
// the stored type and the chosen index.
constexpr int REPORT_TYPES = 4;
// STOP_BIT_FLAG + NP_FLAG + NA_FLAG: finishes, and those who did not start
// or arrive.
constexpr int LISTED_EVENT_FLAGS = 388;
// Rows that get no penalty cell: deleted, disqualified, not arrived, not
// started.
constexpr qint64 NO_PENALTY = Vek3Enum::QRANK_EL | Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
constexpr int NO_DATA_MS = 1500;

// ResultsReport and the free functions here have no tr of their own; this one keeps their texts in
// PDFPrinter's translation context.
QString tr(const char *text, const char *disambiguation = nullptr)
{
    return PDFPrinter::tr(text, disambiguation);
}

// The type chosen in the dialog, stored at once; none when the operator
// cancels (F3, F5, Escape, Menu, or the box closed without an answer).
boost::optional<int> askReportType(Application &application)
{
    // A stored value outside 0 to 3 falls back to COMBINED, so the box opens on an entry that
    // exists.
    int stored = application.getPDFResultType();
    if (stored < 0 || stored >= REPORT_TYPES)
        stored = COMBINED;
    InputComboBox &box = application.inputComboBox();
    const QStringList types{tr("Combined"), tr("Only General"), tr("Only By runs"), tr("Only By athletes")};
    const Qt::Key key = box.show(stored, tr("Report type"), types, QString(), tr("Ok"), tr("Cancel"),
                                 InputComboBox::tr("Ok"), InputComboBox::tr("Cancel"));
    switch (key) {
    case Qt::Key_F2:
    case Qt::Key_F4:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        return boost::none;
    }
    // Reached only after a confirming key, so cancelling leaves the stored type as it was. An
    // index out of range, such as -1, counts as COMBINED.
    int type = box.resultIndex();
    if (type < 0 || type >= REPORT_TYPES)
        type = COMBINED;
    application.setPDFResultType(type);
    return type;
}

// How a section fills its rows.
struct Section
{
    bool showName = false;
    bool bibWithRun = false;
    bool perAthlete = false;
    // Left invalid, no finish in the section is marked magenta.
    QVariant referenceTime;
};

// Prints the chosen sections from one shared proxy. readList must come first, on the unfiltered
// list, because it sets the switches that sectionName, linesPerRow and print use. The sections
// change the proxy's filters and do not restore them: general needs the whole list, byRuns leaves
// a run filter that byAthletes clears, and byAthletes leaves a bib filter, so it has to be the
// last.
class ResultsReport
{
public:
    ResultsReport(const QSharedPointer<RunningRace> &race, ResultsListsProxyModel &proxy, int type, int laps,
                  int maxRun)
        : m_race(race)
        , m_proxy(proxy)
        , m_type(type)
        , m_laps(laps)
        , m_maxRun(maxRun)
        , m_vintage(race->isVintageCarsRace())
        , m_averagePenalty(race->useAveragePenalty())
        , m_hasAthletes(PdfReport::hasAthletes(*race))
    {
    }

    // The list's switches and the reference time, read once before the
    // first table.
    void readList(const QVariant &referenceTime);
    QString sectionName() const;
    int linesPerRow() const;
    bool print(ReportPrinter &printer);

private:
    void general(ReportPrinter &printer);
    void byRuns(ReportPrinter &printer);
    void byAthletes(ReportPrinter &printer);
    // The proxy's rows as tables, a table per start group when the race has
    // groups (titled prefix + the group) else one titled title.
    void groupTables(ReportPrinter &printer, const QString &title, const QString &prefix, const Section &section);
    void fillRow(Table &table, int modelRow, const ExportRow &row, const Section &section);
    void draw(ReportPrinter &printer, const Table &table) const
    {
        printer.drawTable(table.title, table.cells, table.rows, m_columns, linesPerRow());
    }
    // Lets waiting events through during a long report. Those events may close the race, which is
    // why this goes through the helper that watches it.
    void keepAlive() { processEventsKeepingRace(m_race, PdfReport::RACE_CLOSED); }
    QString groupTitle(const QString &groupName) const
    {
        return groupName.trimmed().isEmpty() ? tr("No group") : groupName;
    }

    // Shared ownership keeps the race object in memory while events are processed in the middle of
    // a table.
    const QSharedPointer<RunningRace> m_race;
    ResultsListsProxyModel &m_proxy;
    const int m_type;
    const int m_laps;
    const int m_maxRun;
    const bool m_vintage;
    const bool m_averagePenalty;
    const bool m_hasAthletes;
    bool m_hasInfo = false;
    bool m_hasGroups = false;
    bool m_multipleRuns = false;
    QVariant m_referenceTime;
    // Every bib of the list, once, in the list's order.
    QVector<int> m_bibs;
    // draw uses whatever layout was built last, so byAthletes rebuilds it before its first table.
    QList<ReportColumn> m_columns;
    // Shared by all sections, as the same bib and run turn up again in the general, run and
    // athlete tables.
    LapTimesCache m_lapCache;
};

// Goes through the list once. Information or a group name in a single row is enough to switch it
// on for the whole report; blanks alone do not count.
void ResultsReport::readList(const QVariant &referenceTime)
{
    m_referenceTime = referenceTime;
    int firstRun = 0;
    for (int i = 0; i < m_proxy.count(); ++i) {
        const ExportRow row(m_proxy, i);
        m_hasInfo = m_hasInfo || !row.text("Info").trimmed().isEmpty();
        m_hasGroups = m_hasGroups || !row.text("GroupName").trimmed().isEmpty();
        // The first row's run is the measure: runs 1, 1, 2 set m_multipleRuns at the third row,
        // while a list holding only run 2 leaves it false.
        if (i == 0)
            firstRun = row.integer("Run");
        else if (row.integer("Run") != firstRun)
            m_multipleRuns = true;
        const int bib = m_proxy.getData(i, "BibNumber").toInt();
        if (!m_bibs.contains(bib))
            m_bibs.append(bib);
        if (i % 10 == 0)
            keepAlive();
    }
}

// Depends on m_hasGroups, so it is right only after readList. A combined report starts under the
// general section's name, and the later sections set their own subtitle.
QString ResultsReport::sectionName() const
{
    if (m_type == ONLY_BY_RUNS)
        return tr("By runs");
    if (m_type == ONLY_BY_ATHLETES)
        return tr("By athletes");
    return m_hasGroups ? tr("By groups") : tr("General");
}

// The information line is counted only if some row has information and the race has a program that
// shows it; a race without a program gets no such line.
int ResultsReport::linesPerRow() const
{
    const ProgramHold program = m_race->program();
    return PdfReport::linesPerRow(*m_race, m_laps, m_hasInfo && program && program->showsStartInfo());
}

bool ResultsReport::print(ReportPrinter &printer)
{
    PDFPrinter::buildResultColumns(m_columns, m_vintage, m_hasAthletes, m_hasInfo, m_laps, false, false);
    if (m_type == COMBINED || m_type == ONLY_GENERAL)
        general(printer);
    if ((m_type == COMBINED || m_type == ONLY_BY_RUNS) && m_maxRun != 1)
        byRuns(printer);
    if (m_type == COMBINED || m_type == ONLY_BY_ATHLETES)
        byAthletes(printer);
    return true;
}

void ResultsReport::general(ReportPrinter &printer)
{
    Section section;
    section.showName = m_hasAthletes;
    section.bibWithRun = m_multipleRuns;
    // Without groups the leader of the single table would itself hold the best time, so the mark
    // would tell nothing. With groups it singles out the best of all among the group leaders.
    if (m_hasGroups)
        section.referenceTime = m_referenceTime;
    groupTables(printer, tr("General"), QString(), section);
}

void ResultsReport::byRuns(ReportPrinter &printer)
{
    printer.setSubtitle(tr("By runs"));
    // In a combined report the general tables are already on the current page. Printed alone, this
    // section starts on the printer's first page.
    if (m_type == COMBINED)
        printer.newPage();
    Section section;
    section.showName = m_hasAthletes;
    section.referenceTime = m_referenceTime;
    for (int run = 1; run <= m_maxRun; ++run) {
        m_proxy.setRun(run);
        const QString title = tr("Run %1").arg(run);
        // A run without rows prints no table. With groups the title of run 2 becomes "Run 2 - "
        // and the group, without groups just "Run 2".
        if (m_proxy.count() > 0)
            groupTables(printer, title, title + QStringLiteral(" - "), section);
        keepAlive();
    }
}

// Starts a new table whenever the group name differs from the row before, so rows of one group
// must be adjacent; sortList's ByGroup orders provide that. For groups A, A, B the first row opens
// A, the third draws A and opens B, and B is drawn after the loop.
void ResultsReport::groupTables(ReportPrinter &printer, const QString &title, const QString &prefix,
                                const Section &section)
{
    Table table;
    QString groupName;
    for (int i = 0; i < m_proxy.count(); ++i) {
        const ExportRow row(m_proxy, i);
        if (m_hasGroups) {
            const QString name = row.text("GroupName");
            // The test for the first row is needed because a first group with an empty name equals
            // the initial groupName and would otherwise get no title.
            if (i == 0 || name != groupName) {
                if (i > 0)
                    draw(printer, table);
                table.restart(prefix + groupTitle(name));
                groupName = name;
            }
        } else if (i == 0) {
            table.restart(title);
        }
        fillRow(table, i, row, section);
        if (i % 10 == 0)
            keepAlive();
    }
    // The last table has no following change of group to draw it. An empty list draws nothing.
    if (m_proxy.count() > 0)
        draw(printer, table);
}

void ResultsReport::byAthletes(ReportPrinter &printer)
{
    // Each athlete's table lists every run of the athlete.
    m_proxy.setRun(QVariant());
    // The name column is off because the athlete's name is in the table's title, and the second
    // column is headed Run in place of the bib.
    PDFPrinter::buildResultColumns(m_columns, m_vintage, false, m_hasInfo, m_laps, false, true);
    printer.setSubtitle(tr("By athletes"));
    if (m_type == COMBINED)
        printer.newPage();
    Section section;
    section.bibWithRun = m_multipleRuns;
    section.perAthlete = true;
    section.referenceTime = m_referenceTime;
    // Sorted as numbers on a copy, so bib 2 comes before bib 10 and m_bibs keeps the list's order.
    QVector<int> bibs = m_bibs;
    std::sort(bibs.begin(), bibs.end());
    for (const int bib : bibs) {
        // Each call replaces the filter of the bib before. Row numbers passed to fillRow count
        // within this filtered list.
        m_proxy.setBibNumber(bib);
        if (m_proxy.count() > 0) {
            Table table;
            table.restart(QStringLiteral("#%1 %2").arg(bib).arg(ExportRow(m_proxy, 0).text("CompleteName")));
            for (int i = 0; i < m_proxy.count(); ++i) {
                fillRow(table, i, ExportRow(m_proxy, i), section);
                if (i % 10 == 0)
                    keepAlive();
            }
            draw(printer, table);
        }
        keepAlive();
    }
}

void ResultsReport::fillRow(Table &table, int modelRow, const ExportRow &row, const Section &section)
{
    const QVariant bib = PdfReport::valueOf(row, "BibNumber");
    const QVariant run = PdfReport::valueOf(row, "Run");
    const QVariant flags = PdfReport::valueOf(row, "Flag");
    int column = 0;
    PDFPrinter::fillResultRow(&m_proxy, table.cells, table.rows, column, m_lapCache, modelRow, section.showName,
                              m_hasInfo, section.bibWithRun, m_vintage, false, false, m_laps, table.rows + 1,
                              PdfReport::valueOf(row, "Info"), PdfReport::valueOf(row, "Surname"),
                              PdfReport::valueOf(row, "Name"), run, bib, flags, PdfReport::optionalInt(row, "Group"),
                              section.perAthlete, section.referenceTime);
    // With no bib or run, fillResultRow stops early and column is not past the finish, so a
    // penalty would land in a lap or finish column.
    if (m_vintage && bib.isValid() && run.isValid()) {
        const QVariant penalty = PdfReport::valueOf(row, m_averagePenalty ? "AvgPenalty" : "TotalPenalty");
        // A row with one of these flags keeps its last column empty, even when a penalty value
        // exists.
        if (penalty.isValid() && !(flags.toLongLong() & NO_PENALTY))
            PDFPrinter::addCell(table.cells, table.rows, column,
                                DateTime::displayPenalty(penalty.toDouble(), Vek3Enum::QFMT_RUNNING).trimmed());
    }
    // Counted last, since until here table.rows is the index of the row being filled.
    ++table.rows;
}

// Completes the proxy over the report's own results: sorted as the report
// prints it, and the reference time of the finish marks (the best run time
// of all, none in vintage-car races).
QVariant sortList(ResultsListsProxyModel &proxy, const RunningRace &race)
{
    QVariant referenceTime;
    if (race.isVintageCarsRace()) {
        proxy.setSortRoleName(race.useAveragePenalty() ? "AvgPenaltyByGroup" : "TotalPenaltyByGroup");
    } else {
        // Two sorts are needed: by RunTime alone the first row holds the best time of all, which
        // can no longer be read from the first row once the list is ordered by group. An empty
        // list leaves the reference invalid.
        proxy.setSortRoleName("RunTime");
        proxy.componentComplete();
        if (proxy.count() > 0)
            referenceTime = PdfReport::valueOf(ExportRow(proxy, 0), "RunTime");
        proxy.setSortRoleName("RunTimeByGroup");
    }
    // Applies the sort role set last, in both branches; without it a race that is not vintage
    // would stay in plain RunTime order and groupTables would split its groups.
    proxy.componentComplete();
    return referenceTime;
}

} // namespace

bool PDFPrinter::printResults(const QString &path)
{
    // These copies hold the application and the race while the dialog and the report let events
    // run.
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!application || !race || !race->eventsModel) {
        qWarning().noquote() << "No open race to report the results of";
        return false;
    }
    return PdfReport::guarded("Wenlo::Vek3::UI::PDFPrinter::printResults", path, [&](bool &opened) {
        const boost::optional<int> type = askReportType(*application);
        // Cancelling is not a failure: the call answers true, and no file has been started.
        if (!type)
            return true;
        // The question let events through: the race may be gone.
        processEventsKeepingRace(race, PdfReport::RACE_CLOSED, false);
        // Held by a pointer so that it can be taken down before the message box below, and so that
        // it goes away on every return or exception.
        auto overlay = std::make_unique<WaitOverlay>();
        const int laps = PdfReport::reportLaps(*race);
        const int maxRun = race->eventsModel->getMaxRunFromDatabase(boost::none);
        // Declared before the proxy, which uses this model as its source, so that the proxy is
        // destroyed first.
        OwnResults results(race.data());
        results.model.resetModel(false);

        ResultsListsProxyModel proxy;
        // The proxy is created here and not by QML, so it has no context until one is set.
        QQmlEngine::setContextForObject(&proxy, application->rootContext());
        proxy.setSortOrder(Qt::AscendingOrder);
        proxy.setOrEventFlag(LISTED_EVENT_FLAGS);
        proxy.setSource(&results.model);
        const QVariant referenceTime = sortList(proxy, *race);
        processEventsKeepingRace(race, PdfReport::RACE_CLOSED);

        if (proxy.count() == 0) {
            overlay.reset();
            application->messageBox().show(tr("No data"), NO_DATA_MS);
            return true;
        }

        ResultsReport report(race, proxy, *type, laps, maxRun);
        // Has to precede the printer, whose constructor takes the section name that depends on it.
        report.readList(referenceTime);
        const PdfReport::PageTexts texts = PdfReport::pageTexts(*race);
        ReportPrinter printer(path, tr("Results"), tr("Results"), report.sectionName(), texts.raceName,
                              texts.raceDate, texts.deviceName, texts.serialNumber, texts.version);
        if (printer.failed)
            return false;
        // Set before the first table is drawn, so that an exception during printing makes guarded
        // remove the unfinished file. When the printer has failed it stays false, as no file was
        // started.
        opened = true;
        return report.print(printer);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
