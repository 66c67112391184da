#include "reports/resultsworkbook.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/resultslistsproxymodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/exportrow.h"
#include "reports/sheetexport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 OUT_OF_RACE = Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
constexpr qint64 NO_EXTRA_CELLS = Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NP;
// STOP_BIT_FLAG + NP_FLAG + NA_FLAG: finishes, and those who did not start
// or arrive.
constexpr int LISTED_EVENT_FLAGS = 388;
constexpr double TIME_COLUMN_WIDTH = 12.0;
constexpr double ATHLETE_RANK_WIDTH = 5.0;

QString tr(const char *text)
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", text);
}

// The leading columns of a sheet's table, before those every sheet shares.
enum class Lead { Rank, Bib, Run, Surname, Name };

const CellFormat TITLE{true, 14, CellFormat::Align::General};
const CellFormat HEADER{true, 12, CellFormat::Align::Center};
const CellFormat RIGHT{false, 0, CellFormat::Align::Right};

class ResultsWorkbook
{
public:
    ResultsWorkbook(SheetExport &course, ResultsListsProxyModel &proxy, const QSharedPointer<RunningRace> &race)
        : m_course(course)
        , m_book(course.sheet())
        , m_proxy(proxy)
        , m_race(race)
        , m_vintage(race->isVintageCarsRace())
        , m_averagePenalty(race->useAveragePenalty())
    {
        const QSharedPointer<Application> application = applicationPointer;
        const Clima *clima = application ? application->clima() : nullptr;
        m_climate = clima && clima->getIsUsingClimaProbe();
    }

    void writeTimes();
    void writeRuns(int runs);
    void writeAthletes();

private:
    // The time column of a table with these leading columns; the gap is the
    // next one.
    int timeColumn(const std::vector<Lead> &leads) const { return int(leads.size()) + (m_vintage ? 3 : 4); }
    void writeHeader(int row, const std::vector<Lead> &leads);
    // One result row: proxy index r within its block, rank r + 1.
    void writeRow(int sheetRow, int r, const ExportRow &row, const std::vector<Lead> &leads);
    void writeClimateCells(int row, int column, int bib, int run);
    void writeTimeFormula(int row, int column, const QString &text);
    void endSheet();
    // Events processed, and the race still the open one.
    void keepAlive();

    QVariant penaltyOf(const ExportRow &row) const
    {
        if (!m_vintage)
            return QVariant();
        return row.value(m_averagePenalty ? "AvgPenalty" : "TotalPenalty");
    }

    SheetExport &m_course;
    WorkbookWriter &m_book;
    ResultsListsProxyModel &m_proxy;
    const QSharedPointer<RunningRace> m_race;
    const bool m_vintage;
    const bool m_averagePenalty;
    bool m_climate = false;
    // The leader of the current block.
    boost::optional<qint64> m_leaderTime;
    boost::optional<double> m_leaderPenalty;
    // Bibs of the "Times" rows, in order of first appearance.
    QVector<int> m_bibs;
    // Every column handed to writeTimeFormula on the current sheet.
    QVector<int> m_timeColumns;
};

void ResultsWorkbook::keepAlive()
{
    Utils::processEvents(1, 0);
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || application->getRunningRace() != m_race)
        throw std::runtime_error("the race was closed during the export");
}

void ResultsWorkbook::writeTimeFormula(int row, int column, const QString &text)
{
    m_timeColumns.append(column);
    if (!text.trimmed().isEmpty())
        m_book.writeFormula(row, column, timeFormula(text), RIGHT);
}

void ResultsWorkbook::writeHeader(int row, const std::vector<Lead> &leads)
{
    int column = 1;
    const auto header = [&](const QString &text) { m_book.writeText(row, column++, text, HEADER); };
    for (const Lead lead : leads) {
        switch (lead) {
        case Lead::Rank:
            header(tr("Rank"));
            break;
        case Lead::Bib:
            header(m_vintage ? tr("Num") : tr("Bib"));
            break;
        case Lead::Run:
            header(tr("Run"));
            break;
        case Lead::Surname:
            header(tr("Surame"));
            break;
        case Lead::Name:
            header(tr("Name"));
            break;
        }
    }
    if (m_vintage) {
        header(tr("Group Name"));
        header(tr("Penalty"));
        header(tr("Time"));
        header(tr("Gap"));
    } else {
        header(tr("Info"));
        header(tr("Group Name"));
        header(tr("Missed Gate"));
        header(tr("Time"));
        header(tr("Gap"));
    }
    if (m_climate) {
        column = timeColumn(leads) + 2;
        for (const char *text : {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Air temperature"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Snow temperature"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Dewpoint"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Wind speed"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Wind direction"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Humidity"),
                                 QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Excel", "Pressure")})
            header(tr(text));
    }
}

void ResultsWorkbook::writeClimateCells(int row, int column, int bib, int run)
{
    Clima::Readings readings;
    Clima::getClimaData(bib, run, Vek3Enum::QSTOP, readings);
    const auto decimal = [&](int offset, const boost::optional<float> &value) {
        if (value)
            m_book.writeText(row, column + offset, QString::number(double(*value), 'f', 1));
    };
    const auto whole = [&](int offset, const boost::optional<int> &value) {
        if (value)
            m_book.writeText(row, column + offset, QString::number(*value));
    };
    decimal(0, readings.temperature);
    decimal(1, readings.snowTemperature);
    decimal(2, readings.dewpoint);
    decimal(3, readings.windSpeed);
    whole(4, readings.windDirection);
    whole(5, readings.humidity);
    whole(6, readings.pressure);
}

void ResultsWorkbook::writeRow(int sheetRow, int r, const ExportRow &row, const std::vector<Lead> &leads)
{
    const qint64 flags = row.ticks("Flag");
    const bool out = (flags & OUT_OF_RACE) != 0;
    const QVariant penalty = penaltyOf(row);
    bool timeOk = false;
    const qint64 runTime = row.value("RunTime").toLongLong(&timeOk);
    bool penaltyOk = false;
    const double penaltyValue = penalty.toDouble(&penaltyOk);
    if (r == 0 && !out) {
        if (timeOk)
            m_leaderTime = runTime;
        if (penaltyOk)
            m_leaderPenalty = penaltyValue;
    }
    const int bib = row.integer("BibNumber");
    const int run = row.integer("Run");

    int column = 1;
    for (const Lead lead : leads) {
        switch (lead) {
        case Lead::Rank:
            m_book.writeNumber(sheetRow, column, r + 1);
            break;
        case Lead::Bib:
            m_book.writeNumber(sheetRow, column, bib);
            break;
        case Lead::Run:
            m_book.writeNumber(sheetRow, column, run);
            break;
        case Lead::Surname:
            m_book.writeText(sheetRow, column, row.text("Surname"));
            break;
        case Lead::Name:
            m_book.writeText(sheetRow, column, row.text("Name"));
            break;
        }
        ++column;
    }
    const int time = timeColumn(leads);
    if (m_vintage) {
        m_book.writeText(sheetRow, column, row.text("GroupName"));
        if (penalty.isValid() && !out)
            m_book.writeText(sheetRow, column + 1, penalty.toString());
        writeTimeFormula(sheetRow, time, row.text("RunTimeString"));
        if (penaltyOk && m_leaderPenalty && !out)
            m_book.writeNumber(sheetRow, time + 1, penaltyValue - *m_leaderPenalty);
    } else {
        m_book.writeText(sheetRow, column, row.text("Info"));
        m_book.writeText(sheetRow, column + 1, row.text("GroupName"));
        m_book.writeText(sheetRow, column + 2,
                         (flags & Vek3Enum::QRANK_JG) ? QStringLiteral("X") : QString());
        writeTimeFormula(sheetRow, time, row.text("RunTimeString"));
        if (timeOk && m_leaderTime && !out)
            writeTimeFormula(sheetRow, time + 1, DateTime::displayTimeGap(runTime - *m_leaderTime));
    }
    if (!(flags & NO_EXTRA_CELLS) && m_climate)
        writeClimateCells(sheetRow, time + 2, bib, run);
}

void ResultsWorkbook::endSheet()
{
    m_book.autosizeColumns();
    for (const int column : qAsConst(m_timeColumns))
        m_book.setColumnWidth(column, column, TIME_COLUMN_WIDTH);
    m_timeColumns.clear();
}

void ResultsWorkbook::writeTimes()
{
    m_book.renameSheet(m_book.currentSheetName(), QStringLiteral("Times"));
    const std::vector<Lead> leads{Lead::Rank, Lead::Bib, Lead::Run, Lead::Surname, Lead::Name};
    writeHeader(1, leads);
    m_leaderTime.reset();
    m_leaderPenalty.reset();
    for (int r = 0; r < m_proxy.count(); ++r) {
        const ExportRow row(m_proxy, r);
        const int bib = row.integer("BibNumber");
        if (!m_bibs.contains(bib))
            m_bibs.append(bib);
        writeRow(r + 2, r, row, leads);
        if (r % 10 == 0)
            keepAlive();
    }
    endSheet();
}

void ResultsWorkbook::writeRuns(int runs)
{
    m_book.addSheet(QStringLiteral("Runs"));
    const std::vector<Lead> leads{Lead::Rank, Lead::Bib, Lead::Surname, Lead::Name};
    int top = 1;
    for (int run = 1; run <= runs; ++run) {
        m_proxy.setRun(run);
        if (m_proxy.count() > 0) {
            m_book.writeText(top, 1, tr("Run") + QLatin1Char(' ') + QString::number(run), TITLE);
            writeHeader(top + 2, leads);
            m_leaderTime.reset();
            m_leaderPenalty.reset();
            int r = 0;
            for (; r < m_proxy.count(); ++r) {
                writeRow(top + 3 + r, r, ExportRow(m_proxy, r), leads);
                if (r % 5 == 0)
                    keepAlive();
            }
            // Two empty rows below the last.
            top += 3 + r + 2;
        }
        keepAlive();
    }
    endSheet();
}

void ResultsWorkbook::writeAthletes()
{
    m_book.addSheet(QStringLiteral("Athletes"));
    m_proxy.setRun(QVariant());
    const std::vector<Lead> leads{Lead::Rank, Lead::Run};
    std::sort(m_bibs.begin(), m_bibs.end());
    // Blocks laid out as: last data row, two empty rows, title, one empty
    // row, header.
    int current = 1;
    for (const int bib : qAsConst(m_bibs)) {
        current += 2;
        const int header = current;
        writeHeader(header, leads);
        m_proxy.setBibNumber(bib);
        m_leaderTime.reset();
        m_leaderPenalty.reset();
        current = header + 1;
        for (int r = 0; r < m_proxy.count(); ++r, ++current) {
            const ExportRow row(m_proxy, r);
            if (r == 0)
                m_book.writeText(header - 2, 1,
                                 QStringLiteral("#") + QString::number(bib) + QLatin1Char(' ')
                                     + row.text("CompleteName"),
                                 TITLE);
            writeRow(current, r, row, leads);
            if (r % 5 == 0)
                keepAlive();
        }
        current += 2;
        keepAlive();
    }
    endSheet();
    m_book.setColumnWidth(1, 1, ATHLETE_RANK_WIDTH);
    m_book.selectSheet(QStringLiteral("Times"));
}

// Stops the export's own results model's worker before the model goes.
struct OwnResults
{
    explicit OwnResults(RunningRace *race) : model(race) {}
    ~OwnResults() { model.closeThread(); }
    ResultsListModel model;
};

} // namespace

QString timeFormula(const QString &text)
{
    QString time = text.trimmed();
    // A quote inside the string literal would end it: doubled, it reads as one.
    time.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("=SUBSTITUTE(SUBSTITUTE(\"%1\",\",\",MID(1/2,2,1)),\".\",MID(1/2,2,1))")
        .arg(time, 0, QLatin1Char(' '));
}

bool writeResultsWorkbook(const QString &path)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    const QSharedPointer<Application> application = applicationPointer;
    if (!race || !application || !race->eventsModel) {
        qWarning().noquote() << "No open race to export the results of";
        return false;
    }
    const int runs = race->eventsModel->getMaxRunFromDatabase(boost::none);
    OwnResults results(race.data());
    results.model.resetModel(false);

    ResultsListsProxyModel proxy;
    proxy.setSortRoleName(race->isVintageCarsRace() ? (race->useAveragePenalty() ? "AvgPenalty" : "TotalPenalty")
                                                    : "RunTime");
    proxy.setSortOrder(Qt::AscendingOrder);
    proxy.setOrEventFlag(LISTED_EVENT_FLAGS);
    proxy.setSource(&results.model);
    proxy.componentComplete();
    QQmlEngine::setContextForObject(&proxy, application->rootContext());

    return SheetExport::run("Wenlo::Vek3::UI::Excel::exportToExcelResults", &proxy, path, [&](SheetExport &course) {
        Utils::processEvents(1, 0);
        ResultsWorkbook workbook(course, proxy, race);
        workbook.writeTimes();
        workbook.writeRuns(runs);
        workbook.writeAthletes();
        // The old file stays until the new one is whole; a target that is
        // no file cannot be replaced at all.
        const QFileInfo target(path);
        if (target.exists() && !target.isFile())
            throw std::runtime_error(QStringLiteral("Failed to remove %1").arg(path).toStdString());
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
