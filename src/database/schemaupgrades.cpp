/*
 * Brings a race database to the schema this program works with, from older versions and from two
 * later ones. upgradeSchema walks the ordered list from schemaUpgradeSteps() and runs the steps
 * above the file's version, each in a session of its own that also records the version reached.
 * returnToCurrentSchema goes the other way: it saves the start sequences as race settings, then
 * drops the later tables and triggers and their version rows. The end of the step list defines the
 * current version, while readableSchemaVersion() sets how far above it a file may lie before
 * newerSchemaRefusal turns it down. A published step has to keep its meaning, because files of any
 * older version still pass through it.
 */
#include "schemaupgrades.h"

#include "databaselogging.h"
#include "dbsession.h"
#include "orm/query.h"
#include "schemaversion.h"

#include <QObject>
#include <QStringList>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

// Runs one statement in the caller's session and does not commit. The commit is left to the
// function that opened the session, so that a whole step is committed at once.
void run(DbSession &session, const QString &sql)
{
    Orm::Query query(sql);
    session.callQuery(query);
}

// Runs the statements in list order, which callers rely on: returnToCurrentSchema puts its trigger
// drops before its table drops. Like the overload above, it leaves the commit to the caller.
void run(DbSession &session, const QStringList &statements)
{
    // One query object reused for the whole list.
    Orm::Query query;
    for (const QString &sql : statements) {
        query.setSql(sql);
        session.callQuery(query);
    }
}

// "<head>BEGIN INSERT INTO <table> (<columns>) VALUES (<row>.<column>, ...); END"
QString copyRowTrigger(const QString &head, const QString &table, const QStringList &columns, const QString &row)
{
    // The columns (idEvent, Run) with row "old" give "(idEvent, Run) VALUES (old.idEvent,
    // old.Run)". Both lists come from the same source in the same order, so a value cannot land
    // under another column, whatever the physical order of the columns in the target table.
    QStringList values;
    for (const QString &column : columns)
        values.append(row + QLatin1Char('.') + column);
    // Nothing is inserted between head and BEGIN, so head must end with a space. Names are pasted
    // in unquoted, which suits the fixed identifiers used here but not arbitrary text.
    return head + QStringLiteral("BEGIN INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1String(", "))
        + QStringLiteral(") VALUES (") + values.join(QLatin1String(", ")) + QStringLiteral("); END");
}

// The event columns that the history triggers copied up to step 1.14.0.
const QStringList &historicalEventColumns_1_1_0()
{
    // Fifteen columns, frozen at what the tables held after 1.1.0. A name added here would reach
    // the 1.1.0 triggers before a later step has created that column, and inserts into Events
    // would then fail when the trigger fires.
    static const QStringList columns{
        QStringLiteral("idEvent"),   QStringLiteral("idRace"),         QStringLiteral("RowIndex"),
        QStringLiteral("BibNumber"), QStringLiteral("Run"),            QStringLiteral("Ticks"),
        QStringLiteral("TicksAux"),  QStringLiteral("PhysicalChannel"), QStringLiteral("LogicalChannel"),
        QStringLiteral("Penalty"),   QStringLiteral("RadioSpeed"),     QStringLiteral("Aux"),
        QStringLiteral("Flag"),      QStringLiteral("Extra"),          QStringLiteral("TimeCorrection")};
    return columns;
}

// The fifteen columns of 1.1.0 plus Aux2 and DeviceId, which step 1.14.0 added to both tables.
// Step 1.23.0 uses this list for the insert trigger and the update trigger alike.
const QStringList &historicalEventColumns_1_23_0()
{
    static const QStringList columns{
        QStringLiteral("idEvent"),        QStringLiteral("idRace"),  QStringLiteral("RowIndex"),
        QStringLiteral("BibNumber"),      QStringLiteral("Run"),     QStringLiteral("Ticks"),
        QStringLiteral("TicksAux"),       QStringLiteral("PhysicalChannel"), QStringLiteral("LogicalChannel"),
        QStringLiteral("Penalty"),        QStringLiteral("RadioSpeed"), QStringLiteral("Aux"),
        QStringLiteral("Flag"),           QStringLiteral("TimeCorrection"), QStringLiteral("Extra"),
        QStringLiteral("Aux2"),           QStringLiteral("DeviceId")};
    return columns;
}

// The seventeen columns of 1.23.0 plus the nine that step 1.24.0 adds. Each name has to exist in
// Events, where the trigger reads it, and in HistoricalEvents, where the trigger writes it.
const QStringList &historicalEventColumns_1_24_0()
{
    static const QStringList columns{
        QStringLiteral("idEvent"),          QStringLiteral("idRace"),         QStringLiteral("LastModifiedDate"),
        QStringLiteral("RowIndex"),         QStringLiteral("BibNumber"),      QStringLiteral("Run"),
        QStringLiteral("Ticks"),            QStringLiteral("TicksAux"),       QStringLiteral("PhysicalChannel"),
        QStringLiteral("LogicalChannel"),   QStringLiteral("Penalty"),        QStringLiteral("RadioSpeed"),
        QStringLiteral("Aux"),              QStringLiteral("Flag"),           QStringLiteral("TimeCorrection"),
        QStringLiteral("Extra"),            QStringLiteral("Aux2"),           QStringLiteral("DeviceId"),
        QStringLiteral("X"),                QStringLiteral("Y"),              QStringLiteral("Z"),
        QStringLiteral("idSync"),           QStringLiteral("SyncOrigin"),     QStringLiteral("DeviceType"),
        QStringLiteral("DeviceSerialNumber"), QStringLiteral("DeviceVersionNumber")};
    return columns;
}

// The trigger names in these two heads must match those in the DROP TRIGGER statements of the
// steps, or a rebuild would collide with the trigger already there. The trailing space separates
// the head from the BEGIN that copyRowTrigger appends.
const QString eventsHistoricalInsertHead = QStringLiteral("CREATE TRIGGER [EventsHistoricalInsert] BEFORE INSERT ON [Events] ");
// There is no column list after UPDATE, so the trigger fires for an update of any column of
// Events, unlike the ChangeLogs triggers, which name one column each.
const QString eventsHistoricalUpdateHead = QStringLiteral("CREATE TRIGGER [EventsHistoricalUpdate] BEFORE UPDATE ON [Events] ");

// idEvent may be NULL, so a row can exist without an event. The cascades remove rows along with
// their race or event, but SQLite applies them only on a connection where foreign key enforcement
// is switched on.
void upgradeTo_1_0_0(DbSession &session)
{
    run(session, QStringLiteral("CREATE TABLE [NextTos] ( "
                                "  [idNextTo] uniqueidentifier NOT NULL "
                                ", [idRace] uniqueidentifier NOT NULL "
                                ", [RowIndex] bigint  NOT NULL "
                                ", [BibNumber] bigint  NOT NULL "
                                ", [Run] bigint  NOT NULL "
                                ", [LogicalChannel] bigint  NOT NULL "
                                ", [idEvent] uniqueidentifier NULL "
                                ", [Flag] bigint  NULL "
                                ", CONSTRAINT [sqlite_autoindex_NextTos_1] PRIMARY KEY ([idNextTo]) "
                                ", FOREIGN KEY ([idRace]) REFERENCES [Races] ([idRace]) ON DELETE CASCADE ON UPDATE NO ACTION "
                                ", FOREIGN KEY ([idEvent]) REFERENCES [Events] ([idEvent]) ON DELETE CASCADE ON UPDATE NO ACTION)"));
}

// Adds the column to both tables before rebuilding the triggers that copy it. An Events row
// written with the new triggers in place but the column absent from HistoricalEvents would be
// refused.
void upgradeTo_1_1_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE [Events] ADD COLUMN "
                                " [TimeCorrection] bigint NULL"));
    run(session, QStringLiteral("ALTER TABLE [HistoricalEvents] ADD COLUMN "
                                " [TimeCorrection] bigint NULL"));
    // SQLite fires an UPDATE OF trigger when the column is named in the SET clause, even if its
    // value stays the same, so a log row may hold equal old and new values.
    run(session, QStringLiteral("CREATE TRIGGER [EventsChangeLogsUpdateTimeCorrection] BEFORE UPDATE OF [TimeCorrection] ON [Events] "
                                "BEGIN INSERT INTO ChangeLogs (idEntity, TableName, ColumnName, OldValue, NewValue) "
                                "VALUES (new.idEvent, 'Events', 'TimeCorrection', old.TimeCorrection, new.TimeCorrection); END"));
    // SQLite cannot replace a trigger in place, so the old one goes first. Without IF EXISTS the
    // statement fails on a database that lacks the trigger, and the step stops there.
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalInsert"));
    run(session, copyRowTrigger(eventsHistoricalInsertHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_1_0(),
                                QStringLiteral("new")));
    run(session, QStringLiteral("DROP TRIGGER EventsChangeLogsInsert"));
    // One insert into Events writes eleven ChangeLogs rows, one per logged column, with NULL as
    // the old value because the event did not exist before.
    run(session, QStringLiteral("CREATE TRIGGER [EventsChangeLogsInsert] BEFORE INSERT ON [Events] "
                                "BEGIN INSERT INTO ChangeLogs (idEntity, TableName, ColumnName, OldValue, NewValue) VALUES "
                                "(new.idEvent, 'Events', 'BibNumber', NULL, new.BibNumber), "
                                "(new.idEvent, 'Events', 'Run', NULL, new.Run), "
                                "(new.idEvent, 'Events', 'Ticks', NULL, new.Ticks), "
                                "(new.idEvent, 'Events', 'TicksAux', NULL, new.TicksAux), "
                                "(new.idEvent, 'Events', 'LogicalChannel', NULL, new.LogicalChannel), "
                                "(new.idEvent, 'Events', 'Penalty', NULL, new.Penalty), "
                                "(new.idEvent, 'Events', 'RadioSpeed', NULL, new.RadioSpeed), "
                                "(new.idEvent, 'Events', 'Aux', NULL, new.Aux), "
                                "(new.idEvent, 'Events', 'Flag', NULL, new.Flag), "
                                "(new.idEvent, 'Events', 'Extra', NULL, new.Extra), "
                                "(new.idEvent, 'Events', 'TimeCorrection', NULL, new.TimeCorrection); END"));
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalUpdate"));
    // With "old" the history receives the row as it was before the update. Steps 1.23.0 and 1.24.0
    // rebuild this trigger with "new", so from then on it receives the values being written.
    run(session, copyRowTrigger(eventsHistoricalUpdateHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_1_0(),
                                QStringLiteral("old")));
    run(session, QStringLiteral("DROP TRIGGER EventsChangeLogsUpdatePenalty"));
    run(session, QStringLiteral("CREATE TRIGGER [EventsChangeLogsUpdatePenalty] BEFORE UPDATE OF [Penalty] ON [Events] "
                                "BEGIN INSERT INTO ChangeLogs (idEntity, TableName, ColumnName, OldValue, NewValue) "
                                "VALUES (new.idEvent, 'Events', 'Penalty', old.Penalty, new.Penalty); END"));
}

void upgradeTo_1_2_0(DbSession &session)
{
    // The program takes its new code first, so the configuration inserted next refers to an
    // idProgram that is already in use. The update changes nothing if no program is called SH.
    run(session, QStringLiteral("UPDATE Programs SET idProgram = 'SJ' WHERE idProgram = 'SH'"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) "
                                "VALUES ('SJ_SJ', 'SJ', 1, 'Show Jumping')"));
}

void upgradeTo_1_3_0(DbSession &session)
{
    // A nullable column without a default needs no rewriting of existing rows: they read as NULL,
    // and code that loads older races must expect that.
    run(session, QStringLiteral("ALTER TABLE RunDefinitions ADD COLUMN "
                                " [Extra] text NULL"));
}

void upgradeTo_1_4_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE Displayboards ADD COLUMN "
                                " [IPAddress] text NULL"));
}

void upgradeTo_1_5_0(DbSession &session)
{
    // A plain INSERT with no test for existing rows. It depends on upgradeSchema running a step
    // once per file, unlike addTrainingLightProgram, which may be repeated.
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) VALUES "
                                "('SW_MA', 'SW', 1, 'Manual'), ('SW_A1', 'SW', 2, 'Automatic 1 side'), "
                                "('SW_A2', 'SW', 3, 'Automatic 2 sides'), ('SW_AS', 'SW', 4, 'Automatic 2 sides + Start'), "
                                "('SW_M3', 'SW', 5, '3 Manual 1 side'), ('SW_M6', 'SW', 6, '3 Manual 2 sides'), "
                                "('SW_RO', 'SW', 7, 'Rowing'), ('SW_RN', 'SW', 8, 'Rowing no numbers'), ('SW_CL', 'SW', 9, 'Climbing')"));
}

void upgradeTo_1_6_0(DbSession &session)
{
    // SQLite accepts a NOT NULL column in ADD COLUMN only with a default that is not NULL. The 0
    // is also what existing rankings show until they are written again.
    run(session, QStringLiteral("ALTER TABLE Rankings ADD COLUMN "
                                " [RankingPenalty] double NOT NULL DEFAULT 0"));
    run(session, QStringLiteral("ALTER TABLE Rankings ADD COLUMN "
                                " [RankingNetTime] bigint NOT NULL DEFAULT 0"));
}

void upgradeTo_1_7_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE NextTos ADD COLUMN [Ticks] bigint"));
}

void upgradeTo_1_8_0(DbSession &session)
{
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) VALUES "
                                "('PS_SN', 'PS', 1, 'Snowboard'), ('PS_AS', 'PS', 2, 'Alpine Ski'), ('PS_RA', 'PS', 3, 'Rally'), "
                                "('PS_RS', 'PS', 4, 'Rock Speed'), ('PS_RE', 'PS', 5, 'Relay'), ('PS_DR', 'PS', 6, 'Dragster')"));
}

void upgradeTo_1_9_0(DbSession &session)
{
    // The index is dropped first because its replacement keeps the same name.
    run(session, QStringLiteral("DROP INDEX [idxStartingLists]"));
    // A bib number may occur once per race and run, while rows with bib NULL or 0 stay outside the
    // index. Bib 12 twice in run 1 of a race is refused, but any number of rows with bib 0 are
    // accepted. Creating the index fails, and with it the step, if the table already holds such a
    // duplicate.
    run(session, QStringLiteral("CREATE UNIQUE INDEX [idxStartingLists] ON [StartingLists] ([idRace], [Run], [BibNumber])"
                                "WHERE [BibNumber] IS NOT NULL AND [BibNumber] <> 0"));
}

void upgradeTo_1_10_0(DbSession &session)
{
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) VALUES "
                                "('DT_CY', 'DT', 1, 'Cycling'), ('DT_SK', 'DT', 2, 'Skating'), ('DT_SQ', 'DT', 3, 'Skating Quad'), "
                                "('DT_RA', 'DT', 4, 'Rally')"));
}

void upgradeTo_1_11_0(DbSession &session)
{
    // TimerValue and IsArrived may be NULL, while StartTimerValue must be known when the row is
    // inserted. As with NextTos, the rows are tied to their race by a cascading foreign key.
    run(session, QStringLiteral("CREATE TABLE [DualTimerItems] ( "
                                "  [idDualTimerItem] uniqueidentifier NOT NULL "
                                ", [idRace] uniqueidentifier NOT NULL "
                                ", [QueueIndex] int NOT NULL "
                                ", [RowIndex] int NOT NULL "
                                ", [ItemIndex] int NOT NULL "
                                ", [StartTimerValue] int NOT NULL "
                                ", [TimerValue] int NULL "
                                ", [IsArrived] bool NULL "
                                ", CONSTRAINT [sqlite_autoindex_DualTimerItems_1] PRIMARY KEY ([idDualTimerItem]) "
                                ", FOREIGN KEY ([idRace]) REFERENCES [Races] ([idRace]) ON DELETE CASCADE ON UPDATE NO ACTION)"));
}

void upgradeTo_1_12_0(DbSession &session)
{
    // QueueIndex is not part of the key, so ItemIndex has to be unique across all queues of a
    // race: item 3 in queue 0 excludes item 3 in queue 1.
    run(session, QStringLiteral("CREATE UNIQUE INDEX [idxDualTimerItems] ON [DualTimerItems] ([idRace], [ItemIndex])"));
}

void upgradeTo_1_13_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE StartingLists ADD COLUMN [Gap] datetime"));
    run(session, QStringLiteral("ALTER TABLE StartingLists ADD COLUMN [Aux] bigint"));
    run(session, QStringLiteral("ALTER TABLE StartingLists ADD COLUMN [Reference] bigint"));
}

void upgradeTo_1_14_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE Events ADD COLUMN [Aux2] bigint"));
    run(session, QStringLiteral("ALTER TABLE Events ADD COLUMN [DeviceId] bigint"));
    run(session, QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [Aux2] bigint"));
    run(session, QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [DeviceId] bigint"));
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalUpdate"));
    // The + builds a new list of seventeen names and leaves the shared static list as it is, so
    // step 1.1.0 still creates its triggers with fifteen.
    run(session, copyRowTrigger(eventsHistoricalUpdateHead, QStringLiteral("HistoricalEvents"),
                                historicalEventColumns_1_1_0() + QStringList{QStringLiteral("Aux2"), QStringLiteral("DeviceId")},
                                QStringLiteral("old")));
}

void upgradeTo_1_15_0(DbSession &session)
{
    // Makes room at position 2: rows at 2 and 3 move to 3 and 4, and row 1 stays. This must run
    // before the insert, or the new row would be moved to 3 as well.
    run(session, QStringLiteral("UPDATE Configurations SET RowIndex = RowIndex + 1 WHERE idProgram = 'SS' AND RowIndex > 1"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) "
                                "VALUES ('SS_AB', 'SS', 2, 'Athletics with bib numbers')"));
}

void upgradeTo_1_17_0(DbSession &session)
{
    // Deleting a row that is not there is no error, so the step also passes on files without this
    // configuration. There is no step 1.16.0; a file at 1.15.0 comes straight here.
    run(session, QStringLiteral("DELETE FROM Configurations WHERE idConfiguration = 'PC_TL'"));
}

void upgradeTo_1_18_0(DbSession &session)
{
    run(session, QStringLiteral("ALTER TABLE Displayboards ADD COLUMN [Data] bigint"));
}

void upgradeTo_1_19_0(DbSession &session)
{
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName) "
                                "VALUES ( 'PC_SA','PC',4,'Start')"));
}

void upgradeTo_1_20_0(DbSession &session)
{
    run(session, QStringLiteral("UPDATE Configurations SET ConfigurationName = 'Vintage cars - Multi tubes' WHERE idConfiguration = 'PC_AS'"));
    // Step 1.19.0 placed PC_SA at position 4. It moves to 5 before PC_A1 is inserted at 4, so the
    // two do not share a position.
    run(session, QStringLiteral("UPDATE Configurations SET RowIndex = 5 WHERE idConfiguration = 'PC_SA'"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName) "
                                "VALUES ( 'PC_A1','PC',4,'Vintage cars - Single tube')"));
}

void upgradeTo_1_21_0(DbSession &session)
{
    // This has to precede the inserts below that name VersionType. Configurations already in the
    // table, and later inserts that leave the column out, get 0.
    run(session, QStringLiteral("ALTER TABLE Configurations ADD COLUMN [VersionType] bigint DEFAULT 0 NOT NULL"));
    run(session, QStringLiteral("ALTER TABLE Races ADD COLUMN [SessionId] text"));
    run(session, QStringLiteral("ALTER TABLE Races ADD COLUMN [Operator] text"));
    // The program row comes before the two VT configurations that refer to it.
    run(session, QStringLiteral("INSERT INTO Programs (idProgram, RowIndex,  ProgramName) VALUES ( 'VT', 10, 'Vintage cars Training')"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName, VersionType) "
                                "VALUES ( 'VT_TR', 'VT', 1, 'Training', 2)"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName, VersionType) "
                                "VALUES ( 'VT_RA', 'VT', 2, 'Race', 2)"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName, VersionType) "
                                "VALUES ( 'SI_TW', 'SI', 1, 'Speed/Davoze', 1)"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName, VersionType) "
                                "VALUES ( 'SJ_AP', 'SJ', 1, 'Airplane', 1)"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram,  RowIndex, ConfigurationName, VersionType) "
                                "VALUES ( 'SS_BA', 'SS', 1, 'Baloon', 1)"));
}

void upgradeTo_1_22_0(DbSession &session)
{
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) "
                                "VALUES ('SS_IP', 'SS', 9, 'Hippodromes')"));
}

void upgradeTo_1_23_0(DbSession &session)
{
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalUpdate"));
    // Both history triggers now copy from "new", so an update stores the values being written
    // instead of those being replaced.
    run(session, copyRowTrigger(eventsHistoricalUpdateHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_23_0(),
                                QStringLiteral("new")));
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalInsert"));
    run(session, copyRowTrigger(eventsHistoricalInsertHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_23_0(),
                                QStringLiteral("new")));
}

void upgradeTo_1_24_0(DbSession &session)
{
    // The existing triggers list their columns by name, so they keep working while the tables
    // grow. They are rebuilt below, once both tables have all nine new columns. LastModifiedDate
    // needs its default because it is NOT NULL; rows from before this step show 0.
    run(session, QStringList{
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [LastModifiedDate] bigint NOT NULL DEFAULT 0"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [X] double"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [Y] double"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [Z] double"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [idSync] integer"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [SyncOrigin] integer"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [DeviceType] text"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [DeviceSerialNumber] text"),
                     QStringLiteral("ALTER TABLE Events ADD COLUMN [DeviceVersionNumber] text"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [LastModifiedDate] bigint NOT NULL DEFAULT 0"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [X] double"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [Y] double"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [Z] double"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [idSync] integer"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [SyncOrigin] integer"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [DeviceType] text"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [DeviceSerialNumber] text"),
                     QStringLiteral("ALTER TABLE HistoricalEvents ADD COLUMN [DeviceVersionNumber] text"),
                     QStringLiteral("CREATE TABLE [Synchronizationes](                [idSynchronization] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                    "                 [Origin] INTEGER,                 [Timestamp] BIGINT,"
                                    "                 [Offset] BIGINT,                 [SourceOrigin] INTEGER)"),
                 });
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalUpdate"));
    run(session, copyRowTrigger(eventsHistoricalUpdateHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_24_0(),
                                QStringLiteral("new")));
    run(session, QStringLiteral("DROP TRIGGER EventsHistoricalInsert"));
    run(session, copyRowTrigger(eventsHistoricalInsertHead, QStringLiteral("HistoricalEvents"), historicalEventColumns_1_24_0(),
                                QStringLiteral("new")));
}

// What steps of earlier Dravos past the current schema added: the start
// sequences' table (1.25.0) and the athletes' version (1.26.0).
const char *const FORMER_TRIGGERS[] = {"AutostartSequencesOfDeletedRace", "AthletesVersionInsert",
                                       "AthletesVersionUpdate", "AthletesVersionDelete"};
// returnToCurrentSchema drops these tables. AutostartSequences holds data that is still needed, so
// moveAutostartSequences has to read it before that.
const char *const FORMER_TABLES[] = {"AutostartSequences", "AthleteChanges", "TableVersions"};

bool hasTable(DbSession &session, const QString &table)
{
    // sqlite_master lists the database's own objects, and the type test leaves out an index, view
    // or trigger of the same name. COUNT returns one row even when nothing matches, so value(0, 0)
    // has a row to read.
    Orm::Query query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name"));
    query.bind(QStringLiteral(":name"), table);
    session.callQuery(query);
    return query.value(0, 0).toInt() > 0;
}

// Each race's sequences as the race parameter that holds them now.
void moveAutostartSequences(DbSession &session)
{
    // A later file need not have this table, and the SELECT below would fail without it.
    if (!hasTable(session, QStringLiteral("AutostartSequences")))
        return;
    // Yields one row per race: its id and a JSON array of its sequences in the order of
    // idAutostartSequence. A race with sequences starting at bibs 1 and 50 gives
    // [{"firstBib":1,...},{"firstBib":50,...}]. The EXISTS test leaves out races without
    // sequences, which would otherwise be given an empty array as a setting.
    Orm::Query sequences(QStringLiteral(
        "SELECT r.idRace, (SELECT json_group_array(json_object('firstBib', s.FirstBib, 'increment', s.Increment, "
        "'interval', s.IntervalTicks, 'lastBib', s.LastBib, 'run', s.Run, 'startTime', s.StartTicks)) "
        "FROM (SELECT * FROM AutostartSequences WHERE idRace = r.idRace ORDER BY idAutostartSequence) AS s) "
        "FROM Races AS r WHERE EXISTS (SELECT 1 FROM AutostartSequences WHERE idRace = r.idRace)"));
    session.callQuery(sequences);
    // A setting the race already has under this name wins: the SELECT then yields no row and
    // nothing is inserted. Race and name appear twice in the statement under different
    // placeholders, so both pairs must be bound to the same values.
    Orm::Query insert(QStringLiteral(
        "INSERT INTO Settings (idSetting, idRace, ParameterName, DataValue) SELECT :id, :race, :name, :value "
        "WHERE NOT EXISTS (SELECT 1 FROM Settings WHERE idRace = :sameRace AND ParameterName = :sameName)"));
    const QString name = QLatin1String(AUTOSTART_SEQUENCES_PARAMETER);
    for (int row = 0; row < sequences.rowCount(); ++row) {
        const QVariant race = sequences.value(row, 0);
        // The query object is reused, so all six values are bound again on each pass. Each setting
        // gets a fresh id, written without braces.
        insert.bind(QStringLiteral(":id"), QUuid::createUuid().toString(QUuid::WithoutBraces))
            .bind(QStringLiteral(":race"), race)
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":value"), sequences.value(row, 1))
            .bind(QStringLiteral(":sameRace"), race)
            .bind(QStringLiteral(":sameName"), name);
        session.callQuery(insert);
    }
}

} // namespace

const std::vector<SchemaUpgradeStep> &schemaUpgradeSteps()
{
    // The versions must rise from entry to entry. upgradeSchema walks the list once from the
    // front, and currentSchemaVersion takes the last entry, so a new step belongs at the end and
    // thereby raises the current version.
    static const std::vector<SchemaUpgradeStep> steps{
        {QVersionNumber(1, 0, 0), upgradeTo_1_0_0},   {QVersionNumber(1, 1, 0), upgradeTo_1_1_0},
        {QVersionNumber(1, 2, 0), upgradeTo_1_2_0},   {QVersionNumber(1, 3, 0), upgradeTo_1_3_0},
        {QVersionNumber(1, 4, 0), upgradeTo_1_4_0},   {QVersionNumber(1, 5, 0), upgradeTo_1_5_0},
        {QVersionNumber(1, 6, 0), upgradeTo_1_6_0},   {QVersionNumber(1, 7, 0), upgradeTo_1_7_0},
        {QVersionNumber(1, 8, 0), upgradeTo_1_8_0},   {QVersionNumber(1, 9, 0), upgradeTo_1_9_0},
        {QVersionNumber(1, 10, 0), upgradeTo_1_10_0}, {QVersionNumber(1, 11, 0), upgradeTo_1_11_0},
        {QVersionNumber(1, 12, 0), upgradeTo_1_12_0}, {QVersionNumber(1, 13, 0), upgradeTo_1_13_0},
        {QVersionNumber(1, 14, 0), upgradeTo_1_14_0}, {QVersionNumber(1, 15, 0), upgradeTo_1_15_0},
        {QVersionNumber(1, 17, 0), upgradeTo_1_17_0}, {QVersionNumber(1, 18, 0), upgradeTo_1_18_0},
        {QVersionNumber(1, 19, 0), upgradeTo_1_19_0}, {QVersionNumber(1, 20, 0), upgradeTo_1_20_0},
        {QVersionNumber(1, 21, 0), upgradeTo_1_21_0}, {QVersionNumber(1, 22, 0), upgradeTo_1_22_0},
        {QVersionNumber(1, 23, 0), upgradeTo_1_23_0}, {QVersionNumber(1, 24, 0), upgradeTo_1_24_0},
    };
    return steps;
}

QVersionNumber currentSchemaVersion()
{
    // Gives 1.24.0 with the list above. back() requires that the list is never empty.
    return schemaUpgradeSteps().back().version;
}

QVersionNumber readableSchemaVersion()
{
    // Two minor versions above the current schema, because returnToCurrentSchema knows what 1.25.0
    // and 1.26.0 added and can remove it. Raising this value calls for matching entries in
    // FORMER_TRIGGERS and FORMER_TABLES.
    return QVersionNumber(1, 26, 0);
}

QString newerSchemaRefusal(const QVersionNumber &version)
{
    const QVersionNumber readable = readableSchemaVersion();
    // 1.24.0 and 1.26.0 pass with an empty string, while 1.26.1 and 1.27.0 are refused. A null
    // version sorts below all of these and passes too, so a caller has to test for it separately,
    // as lookBeforeWriting does.
    if (!(readable < version))
        return QString();
    return QObject::tr("it was written by a newer Dravo (schema version %1; this Dravo knows up to %2)")
        .arg(version.toString(), readable.toString());
}

void returnToCurrentSchema(const QSqlDatabase &db, const QVersionNumber &version, const QString &databaseName)
{
    const QVersionNumber current = currentSchemaVersion();
    // Versions up to the current one need no way back; older ones are the task of upgradeSchema.
    // The upper limit is not tested here, so a version that newerSchemaRefusal turns down must not
    // reach this function.
    if (!(current < version))
        return;
    DbSession session(db);
    // Has to come before the drops, since the sequences are read from a table that is about to
    // disappear.
    moveAutostartSequences(session);
    QStringList statements;
    // IF EXISTS lets files of 1.25.0 and 1.26.0 share one list, although the former lacks the
    // objects for the athletes' version.
    for (const char *trigger : FORMER_TRIGGERS)
        statements.append(QStringLiteral("DROP TRIGGER IF EXISTS [%1]").arg(QLatin1String(trigger)));
    for (const char *table : FORMER_TABLES)
        statements.append(QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(QLatin1String(table)));
    run(session, statements);
    // Compares major, then minor, then revision, as a version order does. With 1.24.0 as current,
    // rows for 1.24.1, 1.26.0 and 2.0.0 go, while 1.24.0 and older stay. A remaining 1.26.0 row
    // would still mark the file as newer than its tables are.
    Orm::Query versions(QStringLiteral(
        "DELETE FROM Softwares WHERE SoftwareName = 'HalvoDB' AND (MajorVersion > :major OR (MajorVersion = :sameMajor "
        "AND (MinorVersion > :minor OR (MinorVersion = :sameMinor AND RevisionVersion > :revision))))"));
    versions.bind(QStringLiteral(":major"), current.majorVersion())
        .bind(QStringLiteral(":sameMajor"), current.majorVersion())
        .bind(QStringLiteral(":minor"), current.minorVersion())
        .bind(QStringLiteral(":sameMinor"), current.minorVersion())
        .bind(QStringLiteral(":revision"), current.microVersion());
    session.callQuery(versions);
    // The one commit for moving the sequences, dropping the objects and deleting the version rows,
    // so they take effect together.
    session.commit();
    qCInfo(lcDatabase).noquote() << "Race database" << databaseName << "brought back from schema" << version.toString()
                                 << "to" << current.toString();
}

QVersionNumber upgradeSchema(const QSqlDatabase &db, const QVersionNumber &version, const QString &databaseName)
{
    // Starts from the file's version and follows the steps done. From 1.22.0 the loop skips
    // everything up to 1.22.0, runs 1.23.0 and 1.24.0 and returns 1.24.0. A version above the last
    // step runs nothing and is returned unchanged.
    QVersionNumber current = version;
    for (const SchemaUpgradeStep &step : schemaUpgradeSteps()) {
        if (!(current < step.version))
            continue;
        // A new session for each step: if one throws, the steps committed before it remain, and a
        // later call can go on from the version they recorded.
        DbSession session(db);
        step.apply(session);
        current = step.version;
        // The version is recorded in the same session as the changes, ahead of the commit. If a
        // step were committed without it, the next upgrade would run the step again and fail, for
        // instance on a column that already exists.
        addSchemaVersion(session, step.version);
        session.commit();
        qCInfo(lcDatabase).noquote() << "Race database" << databaseName << "upgraded to schema" << step.version.toString();
    }
    return current;
}

void addTrainingLightProgram(const QSqlDatabase &db)
{
    // Stands outside the numbered steps and records no version, so it can run on a file
    // repeatedly. Each SELECT without FROM yields one row, or none if the entry exists, and rows
    // already there are left as they are.
    DbSession session(db);
    run(session, QStringLiteral("INSERT INTO Programs (idProgram, RowIndex, ProgramName) SELECT 'TL', 9, 'Training Light' "
                                "WHERE NOT EXISTS(SELECT 1 FROM Programs WHERE idProgram = 'TL')"));
    // Follows the program insert, so that TL exists before its configurations refer to it. Each
    // configuration is tested by itself, so one that is missing is added even when the other is
    // present.
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) "
                                "SELECT 'TL_TR', 'TL', 1, 'Training' "
                                "WHERE NOT EXISTS(SELECT 1 FROM Configurations WHERE idConfiguration = 'TL_TR' AND idProgram = 'TL')"));
    run(session, QStringLiteral("INSERT INTO Configurations (idConfiguration, idProgram, RowIndex, ConfigurationName) "
                                "SELECT 'TL_RA', 'TL', 2, 'Race' "
                                "WHERE NOT EXISTS(SELECT 1 FROM Configurations WHERE idConfiguration = 'TL_RA' AND idProgram = 'TL')"));
    session.commit();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
