/*
 * Opens a race for export tests, writes rows straight into its race file with SQL and has the
 * race's models reload, so that an export meets them as loaded data. Objects made by the race's
 * QML engine stay in m_made until the race is put back or the fixture goes. Several cases can
 * share one race: raceForCases opens it and keeps a text snapshot of the file, then
 * putBackAfterCase removes what the case added and compares a new snapshot with the first. If they
 * differ the fixture is dropped, and the next raceForCases opens a fresh race.
 */
#include "exportfixture.h"

#include "racefile.h"

#include "app/application.h"
#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using DravoTest::RaceFile;

namespace ReportsTest {

namespace {

// Only a null text becomes NULL; an empty but non-null text is stored as an empty string.
QVariant orNull(const QString &text)
{
    return text.isNull() ? QVariant(QVariant::String) : QVariant(text);
}

// An invalid time becomes NULL. A valid one is written to the millisecond without its zone, e.g.
// 2020-01-31T09:05:03.007.
QVariant stored(const QDateTime &at)
{
    return at.isValid() ? QVariant(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))) : QVariant(QVariant::String);
}

// Every table's rows in their stored order, and the triggers.
QString raceFileState()
{
    QStringList state;
    // The fixed order makes two snapshots comparable as plain text. SQLite's own tables stay out,
    // such as sqlite_sequence, whose counters do not fall when rows are deleted.
    const auto tables =
        RaceFile::exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'trigger') "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString name = tables.value(t, 1).toString();
        state << tables.value(t, 0).toString() + QLatin1Char(' ') + name;
        if (tables.value(t, 0).toString() != QLatin1String("table"))
            continue;
        // A row of 7, NULL and A prints as "7||A" behind two spaces.
        const auto rows = RaceFile::exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < rows.columnCount(); ++c)
                values << rows.value(r, c).toString();
            state << QStringLiteral("  ") + values.join(QLatin1Char('|'));
        }
    }
    return state.join(QLatin1Char('\n'));
}

QStringList triggerNames()
{
    const auto triggers = RaceFile::exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    QStringList names;
    for (int t = 0; t < triggers.rowCount(); ++t)
        names << triggers.value(t, 0).toString();
    return names;
}

} // namespace

// The spy needs the application, so it is made once the race is open; overlay changes during the
// opening are not recorded.
ExportFixture::ExportFixture(const QString &configuration)
    : m_open(std::make_unique<RaceTest::OpenRace>(configuration))
{
    m_overlay = std::make_unique<QSignalSpy>(&m_open->app(), &Application::waitPleaseChanged);
}

ExportFixture::ExportFixture(const RaceTest::RaceSpec &spec) : m_open(std::make_unique<RaceTest::OpenRace>(spec))
{
    m_overlay = std::make_unique<QSignalSpy>(&m_open->app(), &Application::waitPleaseChanged);
}

// Must run before the first case writes anything, since putBack measures against what is noted
// here.
void ExportFixture::keepForCases()
{
    m_opened = raceFileState();
    m_openedTriggers = triggerNames();
}

bool ExportFixture::putBack(QString *difference)
{
    // The case's proxies go before the rows do, so none of them follows the deletions and reloads
    // below.
    m_made.clear();
    // After closeRace there is no race to dereference, so the rest cannot run.
    if (!m_open->race()) {
        *difference = QStringLiteral("the race was closed");
        return false;
    }
    QDir folder(m_dir.path());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A link to a folder is removed as a link; removeRecursively would empty the folder it
        // points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            folder.remove(entry.fileName());
    }
    // Triggers go before the rows, because one left by the case could fire on the DELETE
    // statements below. A trigger the case dropped is not made again, but shows up in the
    // comparison.
    for (const QString &name : triggerNames()) {
        if (!m_openedTriggers.contains(name))
            RaceFile::exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    }
    // Every row goes, not just those of the case, so the race can only match its snapshot if these
    // three tables were empty when it was opened.
    for (const char *table : {"Athletes", "StartingLists", "Events"})
        RaceFile::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    race().athletesModel->refresh();
    race().startingListModel->refresh();
    race().eventsModel->refresh();
    if (race().nextStartingListModel)
        race().nextStartingListModel->refresh();
    // Cleared after the reloads, so that an overlay change they cause does not count for the next
    // case.
    m_overlay->clear();
    // Comparing the whole file also catches a change in a table that is not emptied above.
    const QString now = raceFileState();
    if (now == m_opened)
        return true;
    *difference = QStringLiteral("now:\n%1\nopened:\n%2").arg(now, m_opened);
    return false;
}

ExportFixture::~ExportFixture()
{
    m_made.clear();
}

// The race must still be open: the pointer is dereferenced unchecked.
RunningRace &ExportFixture::race()
{
    return *m_open->race();
}

void ExportFixture::closeRace()
{
    m_open->close();
}

QQmlEngine &ExportFixture::engine()
{
    return m_open->engine();
}

QString ExportFixture::path(const QString &name) const
{
    return m_dir.filePath(name);
}

// The text comes from setData, so the URL is not loaded; it is the base for relative names and
// appears in error messages. create() leaves the object to its caller, hence m_made.
QObject *ExportFixture::qml(const QByteArray &text)
{
    QQmlComponent component(&engine());
    component.setData(text, QUrl(QStringLiteral("qrc:/exporttest.qml")));
    QObject *made = component.create(engine().rootContext());
    if (!made) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    m_made.emplace_back(made);
    return made;
}

// Null when the text does not load or the type is no SortFilterProxyModel. The source is set after
// creation, when the declared properties are already in place.
SortFilterProxyModel *ExportFixture::proxy(const QByteArray &type, QObject *source, const QByteArray &properties)
{
    QObject *made = qml("import tessaro.Vek3 1.0\n" + type + " {\n" + properties + "\n}\n");
    auto *proxy = qobject_cast<SortFilterProxyModel *>(made);
    if (proxy)
        proxy->setSource(source);
    return proxy;
}

void ExportFixture::addAthlete(const boost::optional<qint64> &bib, const QString &surname, const QString &name,
                               const QString &auxiliaryName, const QString &nation)
{
    RaceFile::exec(QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, AuxiliaryName, "
                                  "Nation) VALUES (:id, :race, :bib, :surname, :name, :aux, :nation)"),
                   {{":id", RaceFile::newKey()},
                    {":race", m_open->idRace()},
                    {":bib", bib ? QVariant(*bib) : QVariant(QVariant::LongLong)},
                    {":surname", orNull(surname)},
                    {":name", orNull(name)},
                    {":aux", orNull(auxiliaryName)},
                    {":nation", orNull(nation)}});
    race().athletesModel->refresh();
}

void ExportFixture::addStartingRow(qint64 bib, qint64 run, qint64 rowIndex, const QDateTime &startTime,
                                   const QDateTime &gap)
{
    RaceFile::exec(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex, "
                                  "StartTime, Gap) VALUES (:id, :race, :bib, :run, :rowIndex, :start, :gap)"),
                   {{":id", RaceFile::newKey()},
                    {":race", m_open->idRace()},
                    {":bib", bib},
                    {":run", run},
                    {":rowIndex", rowIndex},
                    {":start", stored(startTime)},
                    {":gap", stored(gap)}});
    race().startingListModel->refresh();
}

// The row index is the list's size before the append, so the first event gets 0 and the next 1.
// Channel 0 gives physical channel 1, 65535 gives 2, and a lap channel such as 4 gives 3.
void appendEvent(QVector<SeededEvent> &events, qint64 bib, qint64 run, qint64 channel, qint64 flags, qint64 ticks)
{
    constexpr qint64 FINISH = 65535;
    SeededEvent event;
    event.rowIndex = events.size();
    event.bib = bib;
    event.run = run;
    event.logicalChannel = channel;
    event.physicalChannel = channel == 0 ? 1 : channel == FINISH ? 2 : 3;
    event.flag = flags;
    event.ticks = ticks;
    events.append(event);
}

// A start of 1000 and a time of 500 give events at ticks 1000 and 1500.
void appendRun(QVector<SeededEvent> &events, qint64 bib, qint64 run, qint64 start, qint64 time, qint64 stopFlags,
               const boost::optional<QString> &extra)
{
    appendEvent(events, bib, run, 0, EventBits::START_BIT_FLAG, start);
    appendEvent(events, bib, run, 65535, stopFlags, start + time);
    events.last().extra = extra;
}

// Row indexes are written as they stand in the list, so a second list built from empty starts at 0
// again. The model reloads once, after the last insert.
void ExportFixture::addEvents(const QVector<SeededEvent> &events)
{
    for (const SeededEvent &seed : events) {
        RaceFile::exec(QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, "
                                      "PhysicalChannel, LogicalChannel, Flag, Ticks, Extra) VALUES (:id, :race, :rowIndex, "
                                      ":bib, :run, :physical, :logical, :flag, :ticks, :extra)"),
                       {{":id", RaceFile::newKey()},
                        {":race", m_open->idRace()},
                        {":rowIndex", seed.rowIndex},
                        {":bib", seed.bib},
                        {":run", seed.run},
                        {":physical", seed.physicalChannel},
                        {":logical", seed.logicalChannel},
                        {":flag", seed.flag},
                        {":ticks", seed.ticks ? QVariant(*seed.ticks) : QVariant(QVariant::LongLong)},
                        {":extra", seed.extra ? QVariant(*seed.extra) : QVariant(QVariant::String)}});
    }
    race().eventsModel->refresh();
}

ExportFixture &raceForCases(std::unique_ptr<ExportFixture> &fixture)
{
    if (!fixture) {
        fixture = std::make_unique<ExportFixture>();
        fixture->keepForCases();
    }
    return *fixture;
}

// Without a fixture there is nothing to put back, and that counts as success.
QString putBackAfterCase(std::unique_ptr<ExportFixture> &fixture)
{
    QString difference;
    if (!fixture || fixture->putBack(&difference))
        return QString();
    fixture.reset();
    return QStringLiteral("the race is not back as it was opened: ") + difference;
}

// True then false passes; a lone true, or true, false, true, does not.
bool ExportFixture::overlayShownAndHidden() const
{
    return m_overlay->size() >= 2 && m_overlay->first().at(0).toBool() && !m_overlay->last().at(0).toBool();
}

} // namespace ReportsTest
