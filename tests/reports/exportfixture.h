#pragma once
// An open race for the export tests: rows seeded into its race file and
// reloaded by its models, list proxies made by its QML engine as a page
// makes them (so their rows can be read as script objects), the Excel
// object, a folder for the workbooks, and the wait overlay's changes.
// One at a time; a test class keeps one SharedApplication for its rows.

#include "openrace.h"

#include "reports/excel.h"

#include <QByteArray>
#include <QDateTime>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <boost/optional.hpp>

#include <memory>
#include <vector>

class QQmlEngine;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
class SortFilterProxyModel;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace ReportsTest {

struct SeededEvent
{
    qint64 rowIndex = 0;
    qint64 bib = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    qint64 physicalChannel = 1;
    qint64 flag = 0;
    boost::optional<qint64> ticks;
    boost::optional<QString> extra;
};

// Appends an event of bib in run at ticks, numbered by its place in events,
// on the line of its channel (0 the start line, 65535 the finish line, any
// other a lap line).
void appendEvent(QVector<SeededEvent> &events, qint64 bib, qint64 run, qint64 channel, qint64 flags, qint64 ticks);
// Appends a start of bib in run at start and its stop time later; extra goes
// with the stop.
void appendRun(QVector<SeededEvent> &events, qint64 bib, qint64 run, qint64 start, qint64 time, qint64 stopFlags,
               const boost::optional<QString> &extra = boost::none);

class ExportFixture
{
public:
    // A race of that configuration (single starts of alpine skiing unless
    // given).
    explicit ExportFixture(const QString &configuration = QStringLiteral("SI_AS"));
    // A race as spec has it.
    explicit ExportFixture(const RaceTest::RaceSpec &spec);
    ~ExportFixture();

    RaceTest::OpenRace &open() { return *m_open; }

    Wenlo::Vek3::UI::RunningRace &race();
    // Closes the race; the application stays.
    void closeRace();
    Wenlo::Vek3::UI::Excel &excel() { return m_excel; }
    QQmlEngine &engine();
    // A path in the fixture's folder.
    QString path(const QString &name) const;

    // A QML object made from text by the race's engine, owned by the
    // fixture; null (and a warning) when it does not load.
    QObject *qml(const QByteArray &text);
    // A list proxy of that QML type over source, made as a page makes it.
    Wenlo::Vek3::UI::SortFilterProxyModel *proxy(const QByteArray &type, QObject *source,
                                                 const QByteArray &properties = QByteArray());

    // Rows written into the race file, then the model reloads.
    void addAthlete(const boost::optional<qint64> &bib, const QString &surname, const QString &name,
                    const QString &auxiliaryName = QString(), const QString &nation = QString());
    void addStartingRow(qint64 bib, qint64 run, qint64 rowIndex, const QDateTime &startTime = QDateTime(),
                        const QDateTime &gap = QDateTime());
    void addEvents(const QVector<SeededEvent> &events);

    // Whether the wait overlay was shown and is hidden again.
    bool overlayShownAndHidden() const;

    // For a class whose cases share the race: keepForCases notes the race
    // file as opened; putBack, after a case, puts the race back so (the
    // athletes, starting lists and events the case added and the triggers it
    // made go, so do its QML objects, the files of its folder and the
    // overlay's changes). False, with what still differs from the opened race
    // file, when it is not back.
    void keepForCases();
    bool putBack(QString *difference);

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
    QTemporaryDir m_dir;
    Wenlo::Vek3::UI::Excel m_excel;
    std::vector<std::unique_ptr<QObject>> m_made;
    std::unique_ptr<QSignalSpy> m_overlay;
    // Every table's rows and the triggers of the race file as opened.
    QString m_opened;
    QStringList m_openedTriggers;
};

// For the init and cleanup of a class whose cases share one race: the
// race of fixture, opened at the first case and after a case that did not
// put it back; after a case, what still differs (the race is dropped then,
// so that the next case gets a new one) or an empty text.
ExportFixture &raceForCases(std::unique_ptr<ExportFixture> &fixture);
QString putBackAfterCase(std::unique_ptr<ExportFixture> &fixture);

} // namespace ReportsTest
