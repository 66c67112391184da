/*
 * Returns, as fixed data, what a database is expected to hold: tables, columns, indexes, foreign
 * keys, trigger names, and the rows of the program and configuration lists. Nothing here opens a
 * database; most facts are strings whose fields are separated by a vertical bar, so a caller has
 * to split them or build the same text to compare. foreignKeys() and the two update column lists
 * are the source from which triggers() composes its names, and triggerTable() goes the other way,
 * from a trigger name back to a table. The remaining lists are written out separately, so a schema
 * change has to be repeated in each one that mentions it. No call order is needed, and the only
 * lasting state is two constant tables built on first use.
 */
#include "expectedschema.h"

namespace DatabaseTest {
namespace Expected {

// Holds the same names, in the same order, as the entries written in columns(). Nothing derives
// one from the other, so a table added or renamed here has to be changed there too.
QStringList tables()
{
    return {QStringLiteral("Softwares"),        QStringLiteral("Rankings"),       QStringLiteral("Programs"),
            QStringLiteral("Logs"),             QStringLiteral("HistoricalPoints"), QStringLiteral("HistoricalEvents"),
            QStringLiteral("Configurations"),   QStringLiteral("Races"),          QStringLiteral("Events"),
            QStringLiteral("DualTimerItems"),   QStringLiteral("Displayboards"),  QStringLiteral("RunDefinitions"),
            QStringLiteral("NextTos"),          QStringLiteral("Settings"),       QStringLiteral("Groups"),
            QStringLiteral("GroupBibs"),        QStringLiteral("Points"),         QStringLiteral("ChangeLogs"),
            QStringLiteral("Athletes"),         QStringLiteral("StartingLists"),  QStringLiteral("StartingListRelays"),
            QStringLiteral("Synchronizationes")};
}

// Maps a table name to its column strings. "Username|nvarchar(20)|1" splits into the name
// Username, the type nvarchar(20) and a NOT NULL mark. Types keep their exact spelling, INTEGER in
// one place and integer in another, so a case-sensitive comparison tells them apart.
// HistoricalEvents repeats the whole Events list after its own id and Timestamp, and
// HistoricalPoints does the same with Points; a column added to one of a pair belongs in the other
// as well if they are to stay parallel.
const QMap<QString, QStringList> &columns()
{
    // "Column|declared type|1 for NOT NULL", in the Part's order.
    static const QMap<QString, QStringList> columns{
        {QStringLiteral("Softwares"), {"idSoftware|uniqueidentifier|1", "SoftwareName|text|1",
          "MajorVersion|bigint|1", "MinorVersion|bigint|1", "RevisionVersion|bigint|1", "BuildVersion|bigint|1"}},
        {QStringLiteral("Rankings"), {"idRanking|uniqueidentifier|1", "idRankingSet|uniqueidentifier|1",
          "BibNumber|bigint|1", "Run|bigint|1", "LogicalChannel|bigint|1", "Heat|bigint|0", "Sex|text|0",
          "Category|text|0", "Challenge|bigint|0", "RankingGroup|bigint|0", "Lap|bigint|1", "Penalty|double|1",
          "NetTime|bigint|1", "EventTime|bigint|1", "EventIndex|bigint|0", "RankingFlag|bigint|1", "Flag|bigint|1",
          "RankingPenalty|double|1", "RankingNetTime|bigint|1"}},
        {QStringLiteral("Programs"), {"idProgram|text|1", "RowIndex|bigint|0", "ProgramName|text|1"}},
        {QStringLiteral("Logs"), {"idLog|uniqueidentifier|1", "Severity|int|0", "Username|nvarchar(20)|1",
          "Operation|nvarchar(50)|1", "LogDate|datetime|1", "EntityType|nvarchar(50)|0", "Message|ntext|0"}},
        {QStringLiteral("HistoricalPoints"), {"id|INTEGER|1", "Timestamp|timestamp|1", "idPoint|uniqueidentifier|1",
          "idRace|uniqueidentifier|1", "RowIndex|bigint|1", "BibNumber|bigint|0", "Run|bigint|0",
          "LogicCh|bigint|0", "Judge|bigint|0", "Flag|bigint|0", "Value|double|0", "Extra|text|0"}},
        {QStringLiteral("HistoricalEvents"), {"id|INTEGER|1", "Timestamp|timestamp|1", "idEvent|uniqueidentifier|1",
          "idRace|uniqueidentifier|1", "RowIndex|bigint|1", "BibNumber|bigint|1", "Run|bigint|1", "Ticks|bigint|0",
          "TicksAux|bigint|0", "PhysicalChannel|bigint|1", "LogicalChannel|bigint|1", "Penalty|double|0",
          "RadioSpeed|bigint|0", "Aux|bigint|0", "Flag|bigint|1", "TimeCorrection|bigint|0", "Extra|text|0",
          "Aux2|bigint|0", "DeviceId|bigint|0", "LastModifiedDate|bigint|1", "X|double|0", "Y|double|0",
          "Z|double|0", "idSync|integer|0", "SyncOrigin|integer|0", "DeviceType|text|0",
          "DeviceSerialNumber|text|0", "DeviceVersionNumber|text|0"}},
        {QStringLiteral("Configurations"), {"idConfiguration|text|1", "idProgram|text|1", "RowIndex|bigint|1",
          "ConfigurationName|text|1", "VersionType|bigint|1"}},
        {QStringLiteral("Races"), {"idRace|uniqueidentifier|1", "idConfiguration|text|1", "Category|text|0",
          "RaceName|text|1", "Sex|text|0", "RaceDate|datetime|0", "Place|text|0", "SessionId|text|0",
          "Operator|text|0"}},
        {QStringLiteral("Events"), {"idEvent|uniqueidentifier|1", "idRace|uniqueidentifier|1", "RowIndex|bigint|1",
          "BibNumber|bigint|1", "Run|bigint|1", "Ticks|bigint|0", "TicksAux|bigint|0", "PhysicalChannel|bigint|1",
          "LogicalChannel|bigint|1", "Penalty|double|0", "RadioSpeed|bigint|0", "Aux|bigint|0", "Flag|bigint|1",
          "TimeCorrection|bigint|0", "Extra|text|0", "Aux2|bigint|0", "DeviceId|bigint|0",
          "LastModifiedDate|bigint|1", "X|double|0", "Y|double|0", "Z|double|0", "idSync|integer|0",
          "SyncOrigin|integer|0", "DeviceType|text|0", "DeviceSerialNumber|text|0", "DeviceVersionNumber|text|0"}},
        {QStringLiteral("DualTimerItems"), {"idDualTimerItem|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "QueueIndex|int|1", "RowIndex|int|1", "ItemIndex|int|1", "StartTimerValue|int|1", "TimerValue|int|1",
          "IsArrived|bool|1"}},
        {QStringLiteral("Displayboards"), {"idDisplayboard|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "RowIndex|bigint|1", "DisplayboardIndex|bigint|1", "IPAddress|text|0", "Data|bigint|0"}},
        {QStringLiteral("RunDefinitions"), {"idRunDefinition|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "Run|bigint|1", "Heat|bigint|0", "RaceLength|bigint|0", "EventName|text|0", "Sex|text|0", "Style|text|0",
          "Category|text|0", "IsRelay|bit|0", "Lane1|bigint|0", "Lane2|bigint|0", "Lane3|bigint|0",
          "Lane4|bigint|0", "Lane5|bigint|0", "Lane6|bigint|0", "Lane7|bigint|0", "Lane8|bigint|0",
          "Lane9|bigint|0", "Lane10|bigint|0", "StartTime|text|0", "Note|text|0", "Extra|text|0"}},
        {QStringLiteral("NextTos"), {"idNextTo|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "RowIndex|bigint|1", "BibNumber|bigint|1", "Run|bigint|1", "LogicalChannel|bigint|1",
          "idEvent|uniqueidentifier|0", "Flag|bigint|0", "Ticks|bigint|0"}},
        {QStringLiteral("Settings"), {"idSetting|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "ParameterName|text|1", "DataValue|text|1"}},
        {QStringLiteral("Groups"), {"idGroup|uniqueidentifier|1", "idRace|uniqueidentifier|1", "Run|bigint|1",
          "GroupIndex|bigint|1", "GroupName|text|0", "StartTime|datetime|0", "IsStartGroup|bit|0",
          "TotalLaps|bigint|0", "Header|bigint|0"}},
        {QStringLiteral("GroupBibs"), {"idGroupBib|uniqueidentifier|1", "idGroup|uniqueidentifier|1",
          "BibFrom|bigint|1", "BibTo|bigint|1"}},
        {QStringLiteral("Points"), {"idPoint|uniqueidentifier|1", "idRace|uniqueidentifier|1", "RowIndex|bigint|1",
          "BibNumber|bigint|0", "Run|bigint|0", "LogicCh|bigint|0", "Judge|bigint|0", "Flag|bigint|0",
          "Value|double|0", "Extra|text|0"}},
        {QStringLiteral("ChangeLogs"), {"id|INTEGER|1", "Timestamp|timestamp|1", "idEntity|uniqueidentifier|1",
          "TableName|text|1", "ColumnName|text|1", "OldValue|text|0", "NewValue|text|0"}},
        {QStringLiteral("Athletes"), {"idAthlete|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "BibNumber|bigint|0", "Surname|text|0", "Name|text|0", "AuxiliaryName|text|0", "Nation|text|0",
          "Sex|text|0", "BirthDate|text|0", "Category|text|0", "GroupName|text|0", "Club|text|0", "Code|text|0",
          "Notes|text|0"}},
        {QStringLiteral("StartingLists"), {"idStartingList|uniqueidentifier|1", "idRace|uniqueidentifier|1",
          "idAthlete|uniqueidentifier|0", "BibNumber|bigint|0", "Run|bigint|0", "Heat|bigint|0", "Lane|bigint|0",
          "RowIndex|bigint|0", "Notes|text|0", "StartTime|datetime|0", "Gap|datetime|0", "Aux|bigint|0",
          "Reference|bigint|0"}},
        {QStringLiteral("StartingListRelays"), {"idStartingListRelay|uniqueidentifier|1",
          "idStartingList|uniqueidentifier|1", "idAthlete|uniqueidentifier|1"}},
        {QStringLiteral("Synchronizationes"), {"idSynchronization|INTEGER|1", "Origin|INTEGER|0",
          "Timestamp|BIGINT|0", "Offset|BIGINT|0", "SourceOrigin|INTEGER|0"}},
    };
    // The reference stays valid after the return because the map is a function-local static, built
    // once on the first call. QMap iterates by sorted key, so a loop over it starts at Athletes,
    // not at Softwares; use tables() where the written order matters. The order of columns inside
    // each list is kept.
    return columns;
}


// Describes six indexes in full, where namedIndexes() gives names only. These six names also open
// that list, in the same order, so a rename has to be made in both.
QStringList partIndexes()
{
    // The fields are index name, table, a 0 or 1 flag, and the key columns separated by commas,
    // with DESC kept beside the column it applies to. The two Rankings entries differ only in the
    // direction of Penalty, so a comparison that drops DESC could not tell them apart. Column
    // order is part of the definition and must not be sorted.
    return {QStringLiteral("Rankings_idxRankings|Rankings|0|idRankingSet,LogicalChannel,RankingGroup,Run DESC,RankingFlag,"
                           "Lap,Penalty DESC,NetTime"),
            QStringLiteral("Rankings_idxRankings2|Rankings|0|idRankingSet,LogicalChannel,RankingGroup,Run DESC,RankingFlag,"
                           "Lap,Penalty,NetTime"),
            QStringLiteral("DualTimerItems_idxDualTimerItems|DualTimerItems|1|idRace,ItemIndex"),
            QStringLiteral("Settings_idxSettings|Settings|1|idRace,ParameterName"),
            QStringLiteral("Groups_idxGroups|Groups|1|idRace,Run,GroupIndex"),
            QStringLiteral("StartingLists_idxStartingLists|StartingLists|1|idRace,Run,BibNumber")};
}

// Finds the table a trigger belongs to from its name alone. Foreign key triggers are matched
// exactly against names rebuilt from foreignKeys(); the others are told apart by prefix. It
// expects a name from triggers(), since any name it does not recognise, even an empty one, is
// answered with Events.
QString triggerTable(const QString &trigger)
{
    // The keys have to be tried before the fallback below, because a name starting with fki_ or
    // fku_ does not start with Points and would otherwise be reported as Events.
    for (const ForeignKey &key : foreignKeys()) {
        // Must be composed exactly as in triggers(), with the same four parts, order and
        // separator. If the two drift apart, no foreign key trigger matches here and each falls
        // through to Events.
        const QString pair = QStringList{key.child, key.column, key.parent, key.parentColumn}.join(QLatin1Char('_'));
        // Both triggers of a key map to the child table, never the parent:
        // fki_GroupBibs_idGroup_Groups_idGroup gives GroupBibs, not Groups.
        if (trigger == QStringLiteral("fki_") + pair || trigger == QStringLiteral("fku_") + pair)
            return key.child;
    }
    // PointsChangeLogsUpdateJudge and PointsHistoricalInsert give Points, while
    // EventsHistoricalInsert gives Events by default. A trigger family for a third table would
    // need its own test here, or it would be counted as Events.
    return trigger.startsWith(QLatin1String("Points")) ? QStringLiteral("Points") : QStringLiteral("Events");
}

// Joins the six names from partIndexes() with eleven more that have no full description here, so
// for those eleven only the name can be checked from this data.
QStringList namedIndexes()
{
    return {QStringLiteral("Rankings_idxRankings"), QStringLiteral("Rankings_idxRankings2"),
            QStringLiteral("DualTimerItems_idxDualTimerItems"), QStringLiteral("Settings_idxSettings"),
            QStringLiteral("Groups_idxGroups"), QStringLiteral("StartingLists_idxStartingLists"),
            // Created by every opening for the searches on the timing path.
            QStringLiteral("Events_idxBibNumber"), QStringLiteral("Events_idxLogicalChannel"),
            QStringLiteral("Events_idxRowIndex"), QStringLiteral("Events_idxTicks"), QStringLiteral("Events_idxAux"),
            QStringLiteral("HistoricalEvents_idxRace"), QStringLiteral("Rankings_idxPosition"),
            QStringLiteral("Rankings_idxBibNumber"), QStringLiteral("Athletes_idxBibNumber"),
            QStringLiteral("NextTos_idxLogicalChannel"), QStringLiteral("NextTos_idxBibNumber")};
}

// One record per foreign key, read by both triggers() and triggerTable(). Adding a record
// therefore adds two expected trigger names and teaches the reverse lookup about them, with no
// other edit in those functions.
const QVector<ForeignKey> &foreignKeys()
{
    // Each record gives child table, child column, parent table, parent column, constraint name
    // and a flag. The first number in the constraint name counts the keys of one child table from
    // 0: NextTos has FK_NextTos_0_0 and FK_NextTos_1_0. It need not follow column order, as
    // StartingLists numbers idAthlete before idRace. The flag is true for exactly the two child
    // columns that columns() lists as nullable, NextTos.idEvent and StartingLists.idAthlete, so a
    // change of nullability touches both places.
    static const QVector<ForeignKey> keys{
        {"Configurations", "idProgram", "Programs", "idProgram", "FK_Configurations_0_0", false},
        {"Races", "idConfiguration", "Configurations", "idConfiguration", "FK_Races_0_0", false},
        {"Events", "idRace", "Races", "idRace", "FK_Events_0_0", false},
        {"DualTimerItems", "idRace", "Races", "idRace", "FK_DualTimerItems_0_0", false},
        {"Displayboards", "idRace", "Races", "idRace", "FK_Displayboards_0_0", false},
        {"RunDefinitions", "idRace", "Races", "idRace", "FK_RunDefinitions_0_0", false},
        {"NextTos", "idRace", "Races", "idRace", "FK_NextTos_0_0", false},
        {"NextTos", "idEvent", "Events", "idEvent", "FK_NextTos_1_0", true},
        {"Settings", "idRace", "Races", "idRace", "FK_Settings_0_0", false},
        {"Groups", "idRace", "Races", "idRace", "FK_Groups_0_0", false},
        {"GroupBibs", "idGroup", "Groups", "idGroup", "FK_GroupBibs_0_0", false},
        {"Points", "idRace", "Races", "idRace", "FK_Points_0_0", false},
        {"Athletes", "idRace", "Races", "idRace", "FK_Athletes_0_0", false},
        {"StartingLists", "idAthlete", "Athletes", "idAthlete", "FK_StartingLists_0_0", true},
        {"StartingLists", "idRace", "Races", "idRace", "FK_StartingLists_1_0", false},
        {"StartingListRelays", "idStartingList", "StartingLists", "idStartingList", "FK_StartingListRelays_0_0", false},
        {"StartingListRelays", "idAthlete", "Athletes", "idAthlete", "FK_StartingListRelays_1_0", false},
    };
    return keys;
}

// Does not feed triggers(), which expects a single EventsChangeLogsInsert however many columns are
// listed here. Extra appears in this list but not in the update list.
QStringList eventChangeLogInsertColumns()
{
    return {QStringLiteral("BibNumber"), QStringLiteral("Run"),        QStringLiteral("Ticks"),
            QStringLiteral("TicksAux"),  QStringLiteral("LogicalChannel"), QStringLiteral("Penalty"),
            QStringLiteral("RadioSpeed"), QStringLiteral("Aux"),       QStringLiteral("Flag"),
            QStringLiteral("TimeCorrection"), QStringLiteral("Extra")};
}

// Each entry becomes one trigger name in triggers(), so adding a column here also makes a new
// trigger expected. The order differs from the insert list, so the two cannot be compared element
// by element.
QStringList eventChangeLogUpdateColumns()
{
    return {QStringLiteral("RadioSpeed"), QStringLiteral("Aux"),   QStringLiteral("LogicalChannel"), QStringLiteral("Penalty"),
            QStringLiteral("TimeCorrection"), QStringLiteral("BibNumber"), QStringLiteral("Ticks"), QStringLiteral("TicksAux"),
            QStringLiteral("Run"), QStringLiteral("Flag")};
}

// Has the same six columns as the update list for points, in another order. The channel column is
// LogicCh here, as in the Points table, not LogicalChannel as in Events.
QStringList pointChangeLogInsertColumns()
{
    return {QStringLiteral("BibNumber"), QStringLiteral("Run"),  QStringLiteral("LogicCh"),
            QStringLiteral("Judge"),     QStringLiteral("Flag"), QStringLiteral("Value")};
}

// Like its counterpart for events, each entry yields one expected trigger: Judge gives
// PointsChangeLogsUpdateJudge.
QStringList pointChangeLogUpdateColumns()
{
    return {QStringLiteral("Judge"), QStringLiteral("BibNumber"), QStringLiteral("Value"),
            QStringLiteral("LogicCh"), QStringLiteral("Run"), QStringLiteral("Flag")};
}

// Composes the full list of expected trigger names from the foreign keys and update columns, then
// adds the fixed ones. With the present data that is 17 keys times 2, plus 10 event columns, 6
// point columns and 6 fixed names, 56 in all. The order is that of composition, not sorted.
QStringList triggers()
{
    QStringList names;
    for (const ForeignKey &key : foreignKeys()) {
        // For the first key this gives Configurations_idProgram_Programs_idProgram. Child comes
        // before parent, and triggerTable() relies on the same composition.
        const QString pair = QStringList{key.child, key.column, key.parent, key.parentColumn}.join(QLatin1Char('_'));
        names << QStringLiteral("fki_") + pair << QStringLiteral("fku_") + pair;
    }
    for (const QString &column : eventChangeLogUpdateColumns())
        names << QStringLiteral("EventsChangeLogsUpdate") + column;
    for (const QString &column : pointChangeLogUpdateColumns())
        names << QStringLiteral("PointsChangeLogsUpdate") + column;
    names << QStringLiteral("EventsChangeLogsInsert") << QStringLiteral("PointsChangeLogsInsert")
          << QStringLiteral("EventsHistoricalInsert") << QStringLiteral("EventsHistoricalUpdate")
          << QStringLiteral("PointsHistoricalInsert") << QStringLiteral("PointsHistoricalUpdate");
    return names;
}

// Each string holds the values of idProgram, RowIndex and ProgramName, in the column order of
// Programs. Entries are sorted by idProgram, not by RowIndex, and RowIndex is not unique: DT and
// TL both have 9, so it cannot serve as a key or give a definite order.
QStringList programs()
{
    return {QStringLiteral("AS|8|Vintage Cars"),     QStringLiteral("DT|9|Dual Timer"),
            QStringLiteral("GS|2|Group Start"),      QStringLiteral("PC|7|PC-Online"),
            QStringLiteral("PS|4|Parallel Slalom"),  QStringLiteral("SI|1|Single Start"),
            QStringLiteral("SJ|5|Show Jumping"),     QStringLiteral("SS|3|Simple Stopwatch"),
            QStringLiteral("SW|6|Swimming"),         QStringLiteral("TL|9|Training Light"),
            QStringLiteral("VT|10|Vintage cars Training")};
}

// Each string holds the five Configurations columns in table order, so "SI_TW|SI|1|Speed/Davoze|1"
// has RowIndex 1 and VersionType 1. The second field has to be an id from programs(), as the
// foreign key on idProgram requires, and it is also the prefix of the first.
QStringList configurations()
{
    // Sorted by program, then RowIndex, then VersionType, not by idConfiguration: DT_SQ precedes
    // DT_RA. RowIndex may repeat within a program when VersionType differs, as with SI_AS and
    // SI_TW, so a query compared in order needs all three sort keys.
    return {
        QStringLiteral("AS_AS|AS|1|Vintage cars|0"), QStringLiteral("AS_A1|AS|2|Vintage cars - Single tube|0"),
        QStringLiteral("DT_CY|DT|1|Cycling|0"), QStringLiteral("DT_SK|DT|2|Skating|0"),
        QStringLiteral("DT_SQ|DT|3|Skating Quad|0"), QStringLiteral("DT_RA|DT|4|Rally|0"),
        QStringLiteral("GS_MA|GS|1|Marathon|0"), QStringLiteral("GS_NS|GS|2|Nordic Ski|0"),
        QStringLiteral("GS_EN|GS|3|Endurance|0"), QStringLiteral("GS_GE|GS|4|Generic|0"),
        QStringLiteral("GS_RE|GS|5|Relay|0"), QStringLiteral("GS_CY|GS|6|Cycling|0"),
        QStringLiteral("PC_ST|PC|1|PC-ONLINE Standard|0"), QStringLiteral("PC_BI|PC|2|PC-ONLINE with bib numbers|0"),
        QStringLiteral("PC_AS|PC|3|Vintage cars - Multi tubes|0"), QStringLiteral("PC_A1|PC|4|Vintage cars - Single tube|0"),
        QStringLiteral("PC_SA|PC|5|Start|0"),
        QStringLiteral("PS_SN|PS|1|Snowboard|0"), QStringLiteral("PS_AS|PS|2|Alpine Ski|0"),
        QStringLiteral("PS_RA|PS|3|Rally|0"), QStringLiteral("PS_RS|PS|4|Rock Speed|0"),
        QStringLiteral("PS_RE|PS|5|Relay|0"), QStringLiteral("PS_DR|PS|6|Dragster|0"),
        QStringLiteral("SI_AS|SI|1|Alpine Ski|0"), QStringLiteral("SI_TW|SI|1|Speed/Davoze|1"),
        QStringLiteral("SI_NS|SI|2|Nordic Ski|0"), QStringLiteral("SI_EN|SI|3|Endurance|0"),
        QStringLiteral("SI_TR|SI|4|Training|0"), QStringLiteral("SI_RE|SI|5|Relay|0"),
        QStringLiteral("SI_PU|SI|6|Pursuit(Riduzorev)|0"), QStringLiteral("SI_CY|SI|7|Cycling track individual|0"),
        QStringLiteral("SJ_SJ|SJ|1|Show Jumping|0"), QStringLiteral("SJ_AP|SJ|1|Airplane|1"),
        QStringLiteral("SS_AT|SS|1|Athletic|0"), QStringLiteral("SS_BA|SS|1|Baloon|1"),
        QStringLiteral("SS_AB|SS|2|Athletics with bib numbers|0"), QStringLiteral("SS_RE|SS|3|Relay|0"),
        QStringLiteral("SS_CA|SS|4|Carving|0"), QStringLiteral("SS_CO|SS|5|Countdown|0"),
        QStringLiteral("SS_MO|SS|6|Motorsport|0"), QStringLiteral("SS_PL|SS|7|Playtime|0"),
        QStringLiteral("SS_CY|SS|8|Cycling|0"), QStringLiteral("SS_IP|SS|9|Hippodromes|0"),
        QStringLiteral("SW_MA|SW|1|Manual|0"), QStringLiteral("SW_A1|SW|2|Automatic 1 side|0"),
        QStringLiteral("SW_A2|SW|3|Automatic 2 sides|0"), QStringLiteral("SW_AS|SW|4|Automatic 2 sides + Start|0"),
        QStringLiteral("SW_M3|SW|5|3 Manual 1 side|0"), QStringLiteral("SW_M6|SW|6|3 Manual 2 sides|0"),
        QStringLiteral("SW_RO|SW|7|Rowing|0"), QStringLiteral("SW_RN|SW|8|Rowing no numbers|0"),
        QStringLiteral("SW_CL|SW|9|Climbing|0"),
        QStringLiteral("TL_TR|TL|1|Training|0"), QStringLiteral("TL_RA|TL|2|Race|0"),
        QStringLiteral("VT_TR|VT|1|Training|2"), QStringLiteral("VT_RA|VT|2|Race|2"),
    };
}

} // namespace Expected
} // namespace DatabaseTest
