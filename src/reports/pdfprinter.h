#pragma once
// The QML type "PDFPrinter": the PDF reports of the open race's results
// (printResults, the type asked in a dialog and remembered) and of a
// ranking list as a form shows it (printRankings). Each call writes one
// file on the GUI thread and answers true (also when the operator cancels
// or there is nothing to print), or false after logging what failed; no
// exception leaves it, and a report that fails leaves no file. The
// invokables stay in this order: the meta-object numbers them.
//
// The layout of their result tables: the columns for the race's laps, names, totals and penalties
// (buildResultColumns), the cells of each row with its lap blocks and status
// (fillResultRow, fillLapCells), and the standing of each split against the
// other printed rows (computeLapStanding over the report's LapTimesCache).
//
// The column list is the contract between the table and its rows: the row
// filler writes, in the list's order, the columns up to and including the
// finish group, and stops at the first column the report fills itself
// (TOTAL with its GAP, the penalty column). Both count the lap groups of a
// table with lapGroupCount, so the rows always match the columns.
//
// Texts are translated in this class's context. Nothing here catches: the
// data layer's exceptions reach the report, which logs them and fails.
//
// Thread rules: the report's thread (the GUI thread) only; the standing
// processes pending events while it reads the race's lap records.

#include "reports/lapstanding.h"
#include "reports/reportcell.h"
#include "reports/reportcolumn.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapTimesCache;
class SortFilterProxyModel;

class PDFPrinter : public QObject
{
    Q_OBJECT

public:
    explicit PDFPrinter(QObject *parent = nullptr);
    ~PDFPrinter() override;

    // --- the reports (pdfrankings.cpp, pdfresults.cpp)

    // proxyModel: the form's ranking list (a SortFilterProxyModel);
    // rankResultType a Vek3Enum::RankDisplayMode; runVisible: the number
    // column shows the run too; isShowPenalty: the table ends with the
    // penalty or points instead of TOTAL and GAP; rankGroup non-zero: a table
    // per start group.
    Q_INVOKABLE static bool printRankings(QObject *proxyModel, int rankResultType, bool runVisible,
                                          bool isShowPenalty, int rankGroup, const QString &path);
    Q_INVOKABLE static bool printResults(const QString &path);

    // --- the columns (pdfresultcolumns.cpp)

    // Empties columns and lays out the table for the switches and the open
    // race (its penalty or points header, show jumping, vintage cars).
    // lapCount: the race's intermediate laps (more than the table holds are
    // left out).
    static void buildResultColumns(QList<ReportColumn> &columns, bool penaltyColumn, bool nameColumn,
                                   bool infoColumn, int lapCount, bool totalRanking, bool perAthlete);
    // The lap groups a table of these switches holds: at most four, at most
    // three when a TOTAL or penalty column follows.
    static int lapGroupCount(int lapCount, bool penaltyColumn, bool totalRanking);

    // --- the rows (pdfresultrow.cpp)

    // A further line in the cell at row and column.
    static void addCell(ReportCells &cells, int row, int column, const QString &text,
                        const QColor &colour = Qt::black);
    // Writes one row from column 0 (column, advanced past what it wrote) up
    // to and including the finish group; the lap groups as many as the
    // table of lapCount, penaltyColumn and totalRanking holds. model and
    // modelRow are the list the lap blocks compare with and the row's place
    // in it; group, when set, narrows the comparison to that start group.
    static void fillResultRow(SortFilterProxyModel *model, ReportCells &cells, int row, int &column,
                              LapTimesCache &lapCache, int modelRow, bool showName, bool showInfo, bool bibWithRun,
                              bool vintage, bool penaltyColumn, bool totalRanking, int lapCount,
                              const QVariant &position, const QVariant &info, const QVariant &surname,
                              const QVariant &name, const QVariant &run, const QVariant &bib,
                              const QVariant &rankFlags, const boost::optional<int> &group, bool perAthlete,
                              const QVariant &referenceTime);
    // The three columns of one lap record (lapNumber 1 to 8, 65535 the
    // finish); lapCount is the lap groups of the table. Advances column by 3.
    static void fillLapCells(SortFilterProxyModel *model, ReportCells &cells, const QVariantMap &lap, int lapCount,
                             int lapNumber, LapTimesCache &lapCache, bool vintage, bool penaltyColumn, int &column,
                             int row, int modelRow, const boost::optional<int> &group, bool jgMark,
                             const QVariant &reference);

    // --- the standing (pdflapstanding.cpp)

    // The lap records of the run keyed by lap number in decimal, fetched
    // from the open race's events model on first use (empty without a race).
    static QVariantMap cachedLapTimes(LapTimesCache &lapCache, int bib, int run);
    // The standing of the own split and lap time in lap lapNumber (65535 the
    // finish) against the rows of model other than modelRow, and with a
    // group only those of that start group. Neutral without a model.
    static LapStanding computeLapStanding(SortFilterProxyModel *model, LapTimesCache &lapCache, int modelRow,
                                          int lapNumber, const boost::optional<int> &group,
                                          const boost::optional<qint64> &ownSplit,
                                          const boost::optional<qint64> &ownLap);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
