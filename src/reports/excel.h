#pragma once
// The QML type "Excel": the forms hand it the list they show and a file
// path, and it writes the list as a one-sheet workbook (SheetExport runs
// the common course; the layouts are in listexports and rankingsexport),
// or reads athletes or a starting list from one (SheetImport, listimports).
// It holds no state: each call builds one workbook on the GUI thread and
// answers true, or false after logging what failed; no exception leaves it.
// The invokables stay in this order: the meta-object numbers them.

#include <QObject>
#include <QString>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Excel : public QObject
{
    Q_OBJECT
public:
    explicit Excel(QObject *parent = nullptr);

    Q_INVOKABLE bool exportToExcelPcOnline(QObject *proxyModel, const QString &path);
    Q_INVOKABLE bool exportToExcelAthlete(const QVariantList &header, QObject *proxyModel, const QString &path);
    Q_INVOKABLE bool exportToExcelEditEvents(QObject *proxyModel, const QString &path);
    Q_INVOKABLE bool exportToExcelPrintoutLimits(QObject *proxyModel, const QString &path);
    Q_INVOKABLE bool exportToExcelRankings(const QVariantList &header, QObject *proxyModel, bool runVisible,
                                           bool existSpeed, bool existSpeedBase, bool existGap, bool groupVisible,
                                           const QString &path);
    // The captions come from the header of the form's list of that object
    // name; false when the form has no such list.
    Q_INVOKABLE bool exportToExcelStartingList(QObject *form, const QString &listViewHeaderObjectName,
                                               QObject *proxyModel, const QString &path);
    Q_INVOKABLE bool exportToExcelSimpleStopwatch(QObject *proxyModel, const QString &path);
    // The sheet's columns are those of the header of the form's list of that
    // object name, in order. Athletes are added; the run's starting list is
    // replaced. False, with nothing changed, when the file is no readable
    // workbook within the caps, the form has no such list, or the store
    // stopped.
    Q_INVOKABLE bool importAthletesFromExcel(QObject *form, const QString &listViewHeaderObjectName,
                                             const QString &path);
    Q_INVOKABLE bool importStartingListFromExcel(QObject *form, const QString &listViewHeaderObjectName, int run,
                                                 const QString &path);

    // The results workbook of the open race (resultsworkbook.h).
    Q_INVOKABLE bool exportToExcelResults(const QString &path);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
