/*
 * Defines the shared texts as namespace-scope objects. A const object at that level is private to
 * its source file by default; the extern declarations in this header are what make these visible
 * to others, so the include must stay. The order of initialisation between source files is
 * unspecified, so a static object elsewhere in the same library must not read them in its
 * constructor.
 */
#include "entities/globalconstants.h"

// QStringLiteral keeps the characters in read-only storage: building, copying
// and destroying these allocates nothing.

const QString JSON_CMD_ACK = QStringLiteral("ACK");
// The mixed case is part of the text: "Commands" and "COMMANDS" are different commands to an exact
// comparison.
const QString JSON_CMD_COMMANDS = QStringLiteral("Commands");
const QString JSON_CMD_SEMA_ACK = QStringLiteral("SemaACK");
const QString JSON_CMD_SEMA_ERROR = QStringLiteral("SemaError");
const QString JSON_CMD_SEMA = QStringLiteral("Sema");
const QString JSON_CMD_EVENTS = QStringLiteral("Events");
const QString JSON_CMD_GROUPS = QStringLiteral("Groups");
const QString JSON_CMD_STARTING_LISTS = QStringLiteral("StartingLists");
const QString JSON_CMD_ATHLETES = QStringLiteral("Athletes");
const QString JSON_CMD_GROUP_BIBS = QStringLiteral("GroupBibs");
const QString JSON_CMD_DISPLAYBOARDS = QStringLiteral("Displayboards");
const QString JSON_CMD_RUN_DEFINITIONS = QStringLiteral("RunDefinitions");
const QString JSON_CMD_DUAL_TIMER_ITEMS = QStringLiteral("DualTimerItems");

// Upper case and without braces. QUuid::toString() yields lower case in braces by default, so
// convert its result before comparing it with these.
const QString SEQUENCE_ID_ALPINE_SKI = QStringLiteral("FB5BC35B-EAF3-4E19-BB64-F5387B230522");
const QString SEQUENCE_ID_NORDIC_SKI = QStringLiteral("26DED030-6120-417C-934F-468598800AEC");
const QString SEQUENCE_ID_PERSONAL_1 = QStringLiteral("14550648-6CD3-4216-A132-4350379EE69A");
const QString SEQUENCE_ID_PERSONAL_2 = QStringLiteral("EA5541DD-58B5-493A-9675-0E6103F0044E");
const QString SEQUENCE_ID_PERSONAL_3 = QStringLiteral("CA1E5D48-244D-44C1-AB24-53FCFC415613");
const QString SEQUENCE_ID_RALLY = QStringLiteral("51F4980F-C131-44F2-9AB7-EA948759482F");
const QString SEQUENCE_ID_SHAKEDOWN = QStringLiteral("3CAA1A00-A880-40DF-9B95-D96568193981");
const QString START_CLOCK_LIST_ID = QStringLiteral("13B059CE-DC0A-478A-8A41-89DBE423FAB1");
const QString SEQUENCE_ID_UPHILL_COUNTDOWN = QStringLiteral("F4268BDE-BCDB-4D41-B764-08B70CE3813E");
const QString SEQUENCE_ID_UPHILL_NO_COUNTDOWN = QStringLiteral("03BFBD71-E2A3-41A0-8803-5EF1B5CC5508");
const QString START_CLOCK_LIST_NAME = QStringLiteral("Dravo Starting list");

// The ":/" prefix makes this a Qt resource path, read from the program's built-in resources and
// not from disk.
const QString DEFAULT_DATABASE_SCRIPT = QStringLiteral(":/HalvoDB.sql");

// The extensions carry no dot, so whoever builds a file name or filter adds it: "HalvoDB" + "." +
// "hdb".
const QString SETTINGS_EXTENSION = QStringLiteral("vek");
const QString DATABASE_BASE_NAME = QStringLiteral("HalvoDB");
const QString DATABASE_EXTENSION = QStringLiteral("hdb");
