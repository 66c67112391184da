/*
 * Checks that the enumerations published by a set of QObject holder classes keep their names,
 * order and numbers, mostly by reading Qt's meta-object data. A table pairs a holder name with its
 * static meta-object and a factory, and lookup helpers turn the names in a data row into a
 * QMetaEnum. For the data-driven tests, the _data partner fills the columns first and the test
 * body then runs once per row. The last tests use the C++ enumerators too, checking how values
 * combine as integers and travel in QVariant. The holder table is the shared state and does not
 * change once built.
 */
#include "testmain.h"

#include "entities/dtenum.h"
#include "entities/gpsenum.h"
#include "entities/modemenum.h"
#include "entities/poenum.h"
#include "entities/psenum.h"
#include "entities/semaenum.h"
#include "entities/serialenum.h"
#include "entities/sienum.h"
#include "entities/sjenum.h"
#include "entities/ssenum.h"
#include "entities/swenum.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QScopedPointer>
#include <QTest>
#include <QVariant>

#include <functional>
#include <utility>

using namespace Wenlo::Vek3::UI;

namespace {

// The name is the class name without its namespace. It is both the lookup key for metaOf and the
// tail of the expected className(). The meta pointer refers to static data, so nothing here owns
// it, while create hands ownership of a new object to the caller.
struct Holder {
    const char *name;
    const QMetaObject *meta;
    std::function<QObject *()> create;
};

// T must derive from QObject, be default constructible and have its own Q_OBJECT macro. Without
// that macro T::staticMetaObject would quietly resolve to the one inherited from QObject, and the
// className check in holdersAreBareQObjects would fail.
template <class T>
Holder holderOf(const char *name)
{
    // The lambda captures nothing and returns T*, which std::function converts to QObject*.
    return {name, &T::staticMetaObject, [] { return new T; }};
}

// In the order the application registers them for QML.
const QVector<Holder> &holders()
{
    // A function-local static is built on the first call, so the table does not depend on the
    // initialisation order of globals elsewhere. A holder must be listed here before a data row
    // can name it; otherwise metaOf returns null and the test for that row fails.
    static const QVector<Holder> all = {
        holderOf<SIEnum>("SIEnum"),       holderOf<SSEnum>("SSEnum"),   holderOf<SJEnum>("SJEnum"),
        holderOf<SWEnum>("SWEnum"),       holderOf<PSEnum>("PSEnum"),   holderOf<DTEnum>("DTEnum"),
        holderOf<POEnum>("POEnum"),       holderOf<TLEnum>("TLEnum"),   holderOf<VTEnum>("VTEnum"),
        holderOf<Vek3Enum>("Vek3Enum"),   holderOf<SerialEnum>("SerialEnum"), holderOf<SemaEnum>("SemaEnum"),
        holderOf<GPSEnum>("GPSEnum"),     holderOf<ModemEnum>("ModemEnum"),
    };
    return all;
}

// Linear search by exact, case-sensitive name; the comparison is by content, not by pointer. An
// unknown holder gives null, which callers have to check.
const QMetaObject *metaOf(const QByteArray &holder)
{
    for (const Holder &h : holders())
        if (holder == h.name)
            return h.meta;
    return nullptr;
}

// An unknown holder and an unknown enumeration both come back as an invalid QMetaEnum, so one
// isValid() check in the caller covers both.
QMetaEnum enumOf(const QByteArray &holder, const QByteArray &enumName)
{
    const QMetaObject *meta = metaOf(holder);
    if (!meta)
        return QMetaEnum();
    // The index is -1 when the meta-object does not know the name, for example for an enum
    // declared in C++ but not published with Q_ENUM.
    const int index = meta->indexOfEnumerator(enumName.constData());
    return index < 0 ? QMetaEnum() : meta->enumerator(index);
}

// Keeps the order in which the meta-object stores the keys. The walk goes by index and not by
// value, so two keys with the same number would both appear.
QByteArrayList keysOf(const QMetaEnum &e)
{
    QByteArrayList keys;
    for (int i = 0; i < e.keyCount(); ++i)
        keys << e.key(i);
    return keys;
}

// One row per key: holder, enumeration, key, value.
void addRow(const char *holder, const char *enumName, const char *key, qint64 value)
{
    // The row name joins the three parts, as in Vek3Enum::QLogicalChannel::QSTOP, so a failure
    // names the key at fault. The items must be streamed in the order of the addColumn calls in
    // values_data and with the same types, hence the explicit QByteArray conversions: Qt Test
    // checks each item against its column.
    QTest::addRow("%s::%s::%s", holder, enumName, key) << QByteArray(holder) << QByteArray(enumName) << QByteArray(key) << value;
}

// Lets one call list several keys of an enumeration. The numbers are written as int literals and
// widened to qint64 by the pair, so a negative one such as -1 keeps its sign.
void addRows(const char *holder, const char *enumName, std::initializer_list<std::pair<const char *, qint64>> keys)
{
    for (const auto &k : keys)
        addRow(holder, enumName, k.first, k.second);
}

} // namespace

// Qt Test calls the private slots in declaration order. A slot whose name ends in _data is not a
// test of its own but supplies the table for the slot with the same base name, so the two must be
// renamed together. As the Q_OBJECT class lives in a source file, the generated .moc has to be
// included after it.
class TestEnums : public QObject
{
    Q_OBJECT

private slots:
    void holdersAreBareQObjects();
    void enumerationsInDeclarationOrder_data();
    void enumerationsInDeclarationOrder();
    void values_data();
    void values();
    void keyOrder_data();
    void keyOrder();
    void sharedVocabularyAgrees_data();
    void sharedVocabularyAgrees();
    void combinedValues();
    void enumsTravelInQVariant();
};

// QML creates these by type name and reads Holder.KEY; nothing else may be on them.
void TestEnums::holdersAreBareQObjects()
{
    // This is a plain loop and not a set of data rows, so the first failed check leaves the
    // function and the holders after it are not examined in that run.
    for (const Holder &h : holders()) {
        const QMetaObject *m = h.meta;
        // moc records the fully qualified name, so moving a holder to another namespace fails
        // here. The temporary QByteArray lives until the comparison is done, which keeps
        // constData() valid, and the two C strings are compared by content.
        QCOMPARE(m->className(), QByteArray("Wenlo::Vek3::UI::").append(h.name).constData());
        QCOMPARE(m->superClass(), &QObject::staticMetaObject);
        // The count includes inherited members and the offset is the index of the first own
        // member, so equality means the holder adds none. Members inherited from QObject, such as
        // objectName, therefore do not upset this check or the next one.
        QCOMPARE(m->propertyCount(), m->propertyOffset());
        QCOMPARE(m->methodCount(), m->methodOffset());
        QCOMPARE(m->classInfoCount(), 0);
        // This counts constructors marked Q_INVOKABLE. The ordinary default constructor that the
        // factory uses is not included.
        QCOMPARE(m->constructorCount(), 0);
        QVERIFY2(m->enumeratorCount() > 0, h.name);
        for (int i = 0; i < m->enumeratorCount(); ++i) {
            const QMetaEnum e = m->enumerator(i);
            // An enumeration published with Q_FLAG would report isFlag(), and an enum class would
            // report isScoped(). Plain enums put their keys straight into the class scope, and
            // expressions such as Vek3Enum::QSTOP further down depend on that.
            QVERIFY2(!e.isFlag(), e.name());
            QVERIFY2(!e.isScoped(), e.name());
        }
        // The scoped pointer deletes the object even when the next check fails and returns early.
        // Since metaObject() is virtual, that check proves the factory builds the same class whose
        // meta-object is stored beside it.
        QScopedPointer<QObject> instance(h.create());
        QCOMPARE(instance->metaObject(), m);
    }
}

// A row lists the full set of enumerations of one holder, so adding, removing or moving a
// published enumeration needs the same change here.
void TestEnums::enumerationsInDeclarationOrder_data()
{
    QTest::addColumn<QByteArray>("holder");
    QTest::addColumn<QByteArrayList>("names");

    QTest::newRow("Vek3Enum") << QByteArray("Vek3Enum") << QByteArrayList{
        "VersionType", "RaceStatus", "QLogicalChannel", "Vek3Limits", "QPhysicalChannel", "RankDisplayMode",
        "SpeedUnit", "SpeedMaxRange", "RankingType", "RankingSubTypeTime", "RankingSubTypeIntermediate",
        "RankingSubTypeSpeed", "RankingColor", "DateFormat", "TimeFormat", "RankType", "TieMode", "TimePrecision",
        "PointPrecision", "PenaltyMode", "PenaltyOrder", "ReferenceTimeType", "DisplayMode", "LastLapsMode",
        "PenaltyPointVisualizationMode", "QKeys", "QTimeFormatMode", "EventFlag", "RankFlag", "RadioType",
        "OrlemTrigger", "TavixDisplayboardMode", "EmulatorDisplayboardType", "EmulatorPennetType", "ClimaMode",
        "SynchronizationOrigin", "BTTimeBaseSynchSource"};
    QTest::newRow("SIEnum") << QByteArray("SIEnum")
                            << QByteArrayList{"EditStatus", "UiStatus", "SkipMode", "LapMode", "RightMenuMode"};
    QTest::newRow("SSEnum") << QByteArray("SSEnum") << QByteArrayList{"Configuration", "Status", "UiStatus"};
    // TableRankType is a meta-type only, not published to QML.
    QTest::newRow("SJEnum") << QByteArray("SJEnum")
                            << QByteArrayList{"ConcourseType", "Status", "UiStatus", "PhaseRankType", "WhenAddPenTabC",
                                              "WhenAddTime", "UISelectionMode", "RightMenuMode"};
    QTest::newRow("SWEnum") << QByteArray("SWEnum")
                            << QByteArrayList{"Configuration", "RightMenuMode", "UiStatus", "Event", "Sex", "Style",
                                              "EventType", "Side", "StepHeat", "StatusLane", "PrintoutType", "Limits",
                                              "FlagRace", "FlagLane", "ArmedStart"};
    QTest::newRow("PSEnum") << QByteArray("PSEnum")
                            << QByteArrayList{"Configuration", "Status", "UiStatus", "StartMode", "DragsterMode", "Limits",
                                              "RunPhaseBracket", "RightMenuMode"};
    QTest::newRow("DTEnum") << QByteArray("DTEnum")
                            << QByteArrayList{"Configuration", "Color", "Status", "UiStatus", "Limits", "RunPhaseBracket",
                                              "RightMenuMode", "ListType"};
    QTest::newRow("POEnum") << QByteArray("POEnum") << QByteArrayList{"Configuration", "RightMenuMode", "BibMode"};
    // TLEnum and VTEnum publish the same enumeration names, but equal names do not mean equal
    // numbers: their UiStatus values differ, as the rows in values_data show.
    QTest::newRow("TLEnum") << QByteArray("TLEnum") << QByteArrayList{"Configuration", "Status", "UiStatus"};
    QTest::newRow("VTEnum") << QByteArray("VTEnum") << QByteArrayList{"Configuration", "Status", "UiStatus"};
    QTest::newRow("SerialEnum") << QByteArray("SerialEnum")
                                << QByteArrayList{"SerialTickType", "ProtocolType", "SerialSpeedType", "SerialDataType",
                                                  "SerialType", "SerialChannelType"};
    QTest::newRow("SemaEnum") << QByteArray("SemaEnum")
                              << QByteArrayList{"SemaColor", "SemaSound", "SemaOffMode", "SemaSequenceType",
                                                "SemaSequenceMode", "SemaTabType", "SemaDisplayboardMode",
                                                "SemaVisualizationMode", "SemaBrightnessMode", "SemaDisplayboardColor"};
    QTest::newRow("GPSEnum") << QByteArray("GPSEnum") << QByteArrayList{"GPSSyncMode"};
    QTest::newRow("ModemEnum") << QByteArray("ModemEnum") << QByteArrayList{"ModemType", "ModemSerialType", "ModemStatus"};
}

void TestEnums::enumerationsInDeclarationOrder()
{
    QFETCH(QByteArray, holder);
    QFETCH(QByteArrayList, names);
    const QMetaObject *meta = metaOf(holder);
    QVERIFY(meta);
    QByteArrayList actual;
    // The walk starts at 0 and not at enumeratorOffset(), so an enumeration inherited from a base
    // class would also land in the list and break the match.
    for (int i = 0; i < meta->enumeratorCount(); ++i)
        actual << meta->enumerator(i).name();
    QCOMPARE(actual, names);
}

void TestEnums::values_data()
{
    QTest::addColumn<QByteArray>("holder");
    QTest::addColumn<QByteArray>("enumName");
    QTest::addColumn<QByteArray>("key");
    // The column is wider than the int that keyToValue returns; values() widens its result so that
    // both sides of the comparison have one type.
    QTest::addColumn<qint64>("value");

    // Vek3Enum: a sample of each enumeration, the edges QML must read exactly
    // (negative, above 32767, above 2^24), and the full bit-set tables.
    addRows("Vek3Enum", "VersionType", {{"STANDARD_VERSION", 0}, {"SORVIK_VERSION", 1}, {"VINTAGE_CARS_TRAINING_VERSION", 2}});
    addRows("Vek3Enum", "RaceStatus", {{"OLD_RACE", 0}, {"RECALLED_RACE", 2}});
    // Laps count up from 1, while the special channels sit at the top of the unsigned 16-bit
    // range. In a signed 16-bit field QSTOP, 65535, would read as -1, which is the number of
    // QEMPTY_DATA.
    addRows("Vek3Enum", "QLogicalChannel",
            {{"QSTART", 0}, {"QLAP1", 1}, {"QLAP8", 8}, {"QNO_LOGICAL_CHANNEL", 65531}, {"QNOT_ASSIGNED", 65533},
             {"QAUX", 65534}, {"QSTOP", 65535}, {"QLAP_GENERIC", 65526}, {"QMANUAL", 65525}, {"QSTART2", 65522},
             {"QSWIMMING_LAP_ADDED", 65519}, {"QSWIMMING_LAP_REMOVED", 65518}, {"QSWIMMING_BALANCE", 65517}});
    addRows("Vek3Enum", "Vek3Limits",
            {{"QMAX_LAP_NUMBER", 61440}, {"QMAX_RUN_NUMBER", 999}, {"QEMPTY_DATA", -1}, {"QMAX_LAP_RADIO", 15},
             {"QMAX_ATHLETE_NUMBER", 59999}});
    // The codes are spaced in banks of 16: QPNT5_CODE is 16 * (5 + 1) = 96, and QRADIO_CODE
    // follows QPNT9_CODE at 160 + 16 = 176. These rows fix the ends of the two QPNT series and the
    // codes around them; combinedValues computes both series in full.
    addRows("Vek3Enum", "QPhysicalChannel",
            {{"QDUMMY_PHYSICAL_CHANNEL", 0}, {"QSTART_LINE", 1}, {"QAUX_LINE", 4}, {"QSTART_KEY", 5}, {"QAUX_KEY", 8},
             {"QPNT0_CODE", 16}, {"QPNT5_CODE", 96}, {"QPNT9_CODE", 160}, {"QRADIO_CODE", 176}, {"QRADIO_MODEM_CODE", 216},
             {"QPC_CODE", 217}, {"QSMS_CODE", 218}, {"QRADIO_SER_A", 224}, {"QRADIO_SER_B", 240}, {"QRADIO_SER_C", 256},
             {"QRADIO2_CODE", 272}, {"QPNT0_RADIO_CODE", 288}, {"QPNT9_RADIO_CODE", 432}, {"QPNTA_RADIO_CODE", 448},
             {"QPNTF_RADIO_CODE", 528}, {"QBT_DEVICE_CODE", 544}, {"QLAST_CODE", 560}, {"QNO_PHYSICAL_CHANNEL", 65535}});
    addRows("Vek3Enum", "RankDisplayMode", {{"RANK_RUN", 0}, {"RANK_RADIO_SPEED", 5}, {"RANK_CHALLENGE_TOTAL", 7}});
    addRows("Vek3Enum", "SpeedUnit", {{"SPEED_UNIT_MS", 0}, {"SPEED_UNIT_KNT", 3}});
    addRows("Vek3Enum", "SpeedMaxRange", {{"M_CM", 0}, {"KM_M", 1}});
    addRows("Vek3Enum", "RankingType", {{"RANK_TYPE_ARRIVAL_TIME", 0}, {"RANK_TYPE_RIDUZOREV", 5}, {"RANK_TYPE_CHALLENGE", 6}});
    // The MAX_ key is one above RANK_SUB_TYPE_ALL_TIMES, 3 + 1 = 4. The next three enumerations
    // show the same step, from 2 to 3, so a ranking key added at the end has to push the MAX_ key
    // up.
    addRows("Vek3Enum", "RankingSubTypeTime", {{"RANK_SUB_TYPE_ALL_TIMES", 3}, {"MAX_RANK_SUB_TYPE_TIME", 4}});
    addRows("Vek3Enum", "RankingSubTypeIntermediate", {{"RANK_SUB_TYPE_SPLIT_TOTAL", 2}, {"MAX_RANK_SUB_TYPE_LAP", 3}});
    addRows("Vek3Enum", "RankingSubTypeSpeed", {{"RANK_SUB_TYPE_RADIO_SPEED", 2}, {"MAX_RANK_SUB_TYPE_SPEED", 3}});
    addRows("Vek3Enum", "RankingColor", {{"RANK_TRACK_B", 2}, {"MAX_RANK_COLOR", 3}});
    addRows("Vek3Enum", "DateFormat", {{"DATE_FORMAT_MM_DD_YYYY", 1}, {"DATE_FORMAT_DD_MM_YYYY_LINE", 3}});
    addRows("Vek3Enum", "TimeFormat", {{"TIME_FORMAT_24_H", 0}, {"TIME_FORMAT_12_H", 1}});
    addRows("Vek3Enum", "RankType", {{"ORDINAL", 0}, {"COMPETITION", 1}, {"DENSE", 2}});
    addRows("Vek3Enum", "TieMode", {{"TIE_FIRST_HIGHER", 0}, {"TIE_ARRIVAL_ORDER", 2}});
    // The numbers fall from 5 for SEC to 0 for DMIL, and 4 has no key: these five rows are the
    // whole enumeration, as keyOrder_data shows. Stepping from DEC to SEC by adding one would give
    // a number without a key.
    addRows("Vek3Enum", "TimePrecision",
            {{"TIME_PRECISION_SEC", 5}, {"TIME_PRECISION_DEC", 3}, {"TIME_PRECISION_CEN", 2}, {"TIME_PRECISION_MIL", 1},
             {"TIME_PRECISION_DMIL", 0}});
    // By value the steps are tenfold, 50000, 5000, 500 and 50, but DEC is declared last, so
    // position and size do not go together.
    addRows("Vek3Enum", "PointPrecision",
            {{"POINT_PRECISION_UNIT", 50000}, {"POINT_PRECISION_CEN", 500}, {"POINT_PRECISION_MIL", 50},
             {"POINT_PRECISION_DEC", 5000}});
    addRows("Vek3Enum", "PenaltyMode", {{"NO_PENALTY", 0}, {"PENALTY_MODE_TIME", 2}});
    addRows("Vek3Enum", "PenaltyOrder", {{"PENALTY_DESC", 0}, {"PENALTY_ASC", 1}});
    addRows("Vek3Enum", "ReferenceTimeType", {{"TEMPO_DI_RIFERIMENTO_ORA", 2}, {"MAX_TEMPO_RIFERIMENTO", 3}});
    addRows("Vek3Enum", "DisplayMode", {{"SHOW_MANCHE", 0}, {"SHOW_FORERUNNER", 7}, {"NO_DISPLAY_MODE", 8}});
    addRows("Vek3Enum", "LastLapsMode", {{"NO_TAKE_LAPS", 0}, {"TAKE_LAPS_WITHOUT_ALL", 4}});
    addRows("Vek3Enum", "PenaltyPointVisualizationMode", {{"PEN", 0}, {"PTS", 1}});
    // Many of these exceed 2^24 = 16777216, beyond which a single-precision float can no longer
    // hold every integer. QKEY_BACK, 16777219, would round to 16777220 and turn into QKEY_RETURN,
    // so the values need an integer or a double.
    addRows("Vek3Enum", "QKeys",
            {{"QNO_KEY", 0}, {"QKEY_0", 48}, {"QKEY_9", 57}, {"QKEY_SPACE", 160}, {"QKEY_ESCAPE", 16777216},
             {"QKEY_BACK", 16777219}, {"QKEY_RETURN", 16777220}, {"QKEY_ENTER", 16777221}, {"QKEY_PAUSE", 16777224},
             {"QKEY_ARR_LEFT", 16777234}, {"QKEY_ARR_UP", 16777235}, {"QKEY_ARR_RIGHT", 16777236},
             {"QKEY_ARR_DOWN", 16777237}, {"QKEY_MIC", 16777250}, {"QKEY_ALT", 16777251}, {"QKEY_LIGHT", 16777254},
             {"QKEY_F1", 16777264}, {"QKEY_F9", 16777272}, {"QKEY_A", 16777273}, {"QKEY_F", 16777278},
             {"QKEY_BDISP", 16777279}, {"QKEY_LK_START", 16777280}, {"QKEY_TMP_START", 16777281},
             {"QKEY_LK_STOP", 16777282}, {"QKEY_TMP_STOP", 16777283}, {"QKEY_LK_LAP", 16777284},
             {"QKEY_TMP_LAP", 16777285}, {"QKEY_LK_AUX", 16777286}, {"QKEY_TMP_AUX", 16777287},
             {"QKEY_MENU", 16777301}, {"QKEY_ON_OFF", 16777399}, {"QKEY_SPECIAL", 16777426}, {"QKEY_PAPER", 16908290}});
    addRows("Vek3Enum", "QTimeFormatMode",
            {{"QFMT_RUNNING", 8192}, {"QFMT_CRONO", 16384}, {"QFMT_GAP", 32768}, {"QRIGHT_OVERWRITE", 32},
             {"QLEFT_OVERWRITE", 64}, {"QRIGHT_SPACES", 128}, {"QFMT_CRONO_RIGHT_OVERWRITE", 16416}});
    // Each value is a single bit. The highest, QPISTA_B at 2^30, still fits the signed int that
    // keyToValue returns. The numbers differ from those of RankFlag: QNP is 128 here while
    // QRANK_NP is 64, so a value of one set must not be tested with a mask of the other.
    addRows("Vek3Enum", "EventFlag",
            {{"QKEYB", 64}, {"QANN", 32}, {"QNP", 128}, {"QNA", 256}, {"QSQ", 512}, {"QFG", 4096}, {"QEL", 8192},
             {"QSKIPPED", 32768}, {"QPISTA_R", 536870912}, {"QPISTA_B", 1073741824}, {"QSWIMMING_MANUAL", 33554432},
             {"QSWIMMING_AUTO", 67108864}, {"QSWIMMING_3_MANUAL", 134217728}, {"QWAS_LOCKED", 8388608}});
    addRows("Vek3Enum", "RankFlag",
            {{"QRANK_OUT_AFTER_PHASE1", 1}, {"QRANK_PREV_MANCHE", 4}, {"QRANK_EL", 8}, {"QRANK_SQ", 16}, {"QRANK_NA", 32},
             {"QRANK_NP", 64}, {"QRANK_FG", 128}, {"QRANK_FORERUNNER", 256}, {"QRANK_SPLIT", 512}, {"QRANK_JG", 1024}});
    addRows("Vek3Enum", "RadioType", {{"STANDARD_RADIO_TYPE", 0}, {"MIRVEL_RADIO_TYPE", 3}, {"BT_RADIO_TYPE", 4}});
    addRows("Vek3Enum", "OrlemTrigger", {{"OLM_TRIGGER_DISABLED", 0}, {"OLM_TRIGGER_VERY_FAR", 4}});
    addRows("Vek3Enum", "TavixDisplayboardMode", {{"TAVIX_COUNTDOWN_MODE", 0}, {"TAVIX_DISPLAYBOARD_MODE", 1}});
    addRows("Vek3Enum", "EmulatorDisplayboardType", {{"EMULATOR_DISP_TYPE_ALPHA", 0}, {"EMULATOR_DISP_TYPE_GRAPHIC", 1}});
    addRows("Vek3Enum", "EmulatorPennetType", {{"EMULATOR_PENNET_TYPE", 0}, {"EMULATOR_PENNET_RADIO_TYPE", 1}});
    addRows("Vek3Enum", "ClimaMode", {{"NO_CLIMA", 0}, {"CLIMA_GMX500", 1}});
    addRows("Vek3Enum", "SynchronizationOrigin", {{"NO_SYNCH_ORIGIN", 0}, {"SYNC_GPS_ONE_TIME_ORIGIN", 2}, {"SYNC_WTN_ORIGIN", 6}});
    addRows("Vek3Enum", "BTTimeBaseSynchSource", {{"TB_SYNC_SOURCE_GELIX", 2}, {"TB_SYNC_SOURCE_GPS_CONTINUOUS", 4}});

    // Program holders: keys shared between holders with different values, the
    // groups and limits, and the full bit sets.
    addRows("SIEnum", "EditStatus", {{"START_EDIT_DISABLED", 0}, {"LAP_EDIT_DISABLED", 4}, {"STOP_EDIT_DISABLED", 8},
                                     {"STOP_EDIT_SUSPENDED", 11}});
    addRows("SIEnum", "UiStatus", {{"STATUS_DEFAULT", 0}, {"STATUS_START_CATEGORY_EDIT", 9}, {"STATUS_LAP_SELECTED", 10},
                                   {"STATUS_STOP_SELECTED", 16}, {"STATUS_STOP_RUN_NO_TIME_EDIT", 22}});
    addRows("SIEnum", "SkipMode", {{"NO_AUTOSKIP", 0}, {"SKIP_ALL", 3}, {"MAX_SKIP_MODE", 4}});
    addRows("SIEnum", "LapMode", {{"LAP_MODE_AUTO", 0}, {"LAP_MODE_MANUAL", 1}, {"MAX_LAP_MODE", 2}});
    addRows("SIEnum", "RightMenuMode", {{"FAST_EDIT", 0}, {"NEXT_TO", 1}});
    addRows("SSEnum", "Configuration", {{"NORMAL_MODE_CRONO_BASE", 0}, {"COUNTDOWN", 1}, {"CRONO_IPPODROMI", 7}});
    addRows("SSEnum", "Status", {{"RESET_STATE", 0}, {"PAUSE_STATE", 3}});
    addRows("SSEnum", "UiStatus", {{"STATUS_EDIT_TIME_MODE", 4}, {"STATUS_REVIEW", 6}});
    addRows("SJEnum", "ConcourseType", {{"ONE_PHASE", 0}, {"BARRAGE", 3}, {"POINTS_RACE_WITH_CON_ELIMINATED", 5}});
    // RESET_STATE is 1 in this holder because IDLE takes 0, while SSEnum, PSEnum and DTEnum give
    // RESET_STATE the value 0. A bare state number means nothing without its holder.
    addRows("SJEnum", "Status", {{"IDLE", 0}, {"RESET_STATE", 1}, {"COUNTDOWN", 8}, {"COUNTDOWN_STOPPED", 15}});
    addRows("SJEnum", "UiStatus", {{"STATUS_EDIT_PHASE_1", 3}, {"STATUS_REVIEW", 4}});
    addRows("SJEnum", "PhaseRankType", {{"BASED_ON_2ND_PHASE", 0}, {"BASED_ON_OPTIMAL_TIME_DOUBLE_SIDE", 5}});
    addRows("SJEnum", "WhenAddPenTabC", {{"ADD_TABLE_C_IMMEDIATLY", 1}, {"ADD_TABLE_C_AS_TIME_CORRECTION", 2}});
    addRows("SJEnum", "WhenAddTime", {{"NO_ADD_TIMES", 0}, {"ADD_ONLY_TIME_AT_END", 6}});
    addRows("SJEnum", "UISelectionMode", {{"UI_NO_SELECTION_MODE", 0}, {"UI_TIME_CORRECTION", 2}});
    addRows("SJEnum", "RightMenuMode", {{"START_LIST", 0}, {"LOCKED_EVENTS", 1}});
    addRows("SWEnum", "Configuration", {{"CONFIGURAZIONE_MANUALE", 0}, {"CONFIGURAZIONE_CLIMBING", 8}});
    addRows("SWEnum", "RightMenuMode", {{"MISSING_LIST", 0}, {"TIME_SEQUENCE", 2}});
    addRows("SWEnum", "UiStatus", {{"STATUS_EDIT_START_TIME", 1}});
    addRows("SWEnum", "Event", {{"EVENT_NONDEF", 0}, {"EVENT_SERIE", 6}});
    addRows("SWEnum", "Sex", {{"SEX_MASCHI", 1}, {"SEX_MISTI", 3}});
    addRows("SWEnum", "Style", {{"STYLE_NONDEF", 0}, {"STYLE_C1", 7}, {"STYLE_K4", 12}});
    addRows("SWEnum", "EventType", {{"EVENT_TYPE_STOP", 2}});
    addRows("SWEnum", "Side", {{"LEFT_SIDE", 0}, {"NO_SIDE", 3}});
    addRows("SWEnum", "StepHeat", {{"DECREASE_STEP_HEAT", 1}});
    // These values are not masks: 11 is not a single bit. The same word can appear in both lane
    // enumerations with unrelated numbers, as ARMATA does with 0 here and 8192 in FlagLane.
    addRows("SWEnum", "StatusLane", {{"STATUS_LANE_ARMATA", 0}, {"STATUS_LANE_SQUAL", 11}});
    addRows("SWEnum", "PrintoutType", {{"STAMPA_STANDARD", 0}, {"STAMPA_CLASS_TUTTE", 6}});
    addRows("SWEnum", "Limits", {{"QMAX_CORSIE", 10}, {"QMAX_NUM_BATTERIA", 199}, {"QMAX_ATHLETE_NUMBER", 29999}});
    addRows("SWEnum", "FlagRace",
            {{"FLAG_RACE_READY", 1}, {"FLAG_RACE_STARTED", 2}, {"FLAG_RACE_FINISH_ONE", 4}, {"FLAG_RACE_FINISH_ALL", 8},
             {"FLAG_RACE_PRINTED", 16}, {"FLAG_RACE_SET", 32}, {"FLAG_RACE_ROW_SELECTED", 64}});
    // The fourteen flags fill the bits from 2^0 to 2^13 without a gap, so several can be set
    // together in one integer.
    addRows("SWEnum", "FlagLane",
            {{"FLAG_LANE_PRESENTE", 1}, {"FLAG_LANE_ABITATA", 2}, {"FLAG_LANE_PARTITA", 4}, {"FLAG_LANE_IN_ARRIVO", 8},
             {"FLAG_LANE_ARRIVATA", 16}, {"FLAG_LANE_SQUALIFICATO", 32}, {"FLAG_LANE_PRIMO_IMPULSO", 64},
             {"FLAG_LANE_SECONDO_IMPULSO", 128}, {"FLAG_LANE_TERZO_IMPULSO", 256}, {"FLAG_LANE_RITIRATO", 512},
             {"FLAG_LANE_LOCKED", 1024}, {"FLAG_LANE_LIMITE", 2048}, {"FLAG_LANE_VARIATA", 4096},
             {"FLAG_LANE_ARMATA", 8192}});
    addRows("SWEnum", "ArmedStart", {{"ARMED_START_NOT_ENABLED", 0}, {"START_NOT_ARMED", 2}});
    addRows("PSEnum", "Configuration", {{"CONFIGURAZIONE_SNOWBOARD", 0}, {"CONFIGURAZIONE_DRAGSTER", 5}});
    addRows("PSEnum", "Status", {{"RESET_STATE", 0}, {"STOPPED_STATE", 2}});
    addRows("PSEnum", "UiStatus", {{"STATUS_DEFAULT", 0}});
    addRows("PSEnum", "StartMode", {{"START_SDOPPIATO", 0}, {"START_NON_PRESENTE", 2}});
    addRows("PSEnum", "DragsterMode", {{"DRAGSTER_PARTENZA_PRO_MANUALE", 3}});
    addRows("PSEnum", "Limits", {{"QMAX_RUN_NUMBER_PHASE_PARALLEL", 3}});
    // The values halve from 160 down to 10, with MANCHE_QUALIFICAZIONI apart at 0. Sorting by
    // number therefore puts that one first and then runs from MANCHE_FINALI up to
    // MANCHE_SEDICESIMI, the reverse of the declared order.
    addRows("PSEnum", "RunPhaseBracket",
            {{"MANCHE_QUALIFICAZIONI", 0}, {"MANCHE_SEDICESIMI", 160}, {"MANCHE_OTTAVI", 80}, {"MANCHE_QUARTI", 40},
             {"MANCHE_SEMIFINALI", 20}, {"MANCHE_FINALI", 10}});
    addRows("PSEnum", "RightMenuMode", {{"FAST_EDIT", 0}, {"START_LIST", 1}, {"LOCKED_EVENTS", 2}});
    // RunPhaseBracket and RightMenuMode of DTEnum have no rows of their own here.
    // sharedVocabularyAgrees ties them to PSEnum, whose numbers are listed just above.
    addRows("DTEnum", "Configuration", {{"CONFIGURATIONE_CICLISMO", 0}, {"CONFIGURATIONE_RALLY", 3}});
    addRows("DTEnum", "Color", {{"NO_COLOR", 0}, {"RED", 1}, {"BLUE", 2}, {"WHITE", 3}, {"GREEN", 4}, {"YELLOW", 5}});
    addRows("DTEnum", "Status", {{"RESET_STATE", 0}, {"PAUSE_STATE", 3}});
    addRows("DTEnum", "UiStatus", {{"STATUS_ADD_LAP", 1}, {"STATUS_DNF_ITEM", 4}});
    addRows("DTEnum", "Limits", {{"QMAX_RUN_NUMBER_PHASE_PARALLEL", 3}});
    addRows("DTEnum", "ListType", {{"BEFORE_UP", 0}, {"AFTER_DOWN", 3}});
    addRows("POEnum", "Configuration", {{"NO_ASSEGNAZIONE_PETTORALI", 0}, {"ASSEGNAZIONE_PETTORALI", 1},
                                        {"AUTOSTORICHE", 2}, {"START_MODE", 3}});
    addRows("POEnum", "RightMenuMode", {{"STATIONS", 0}, {"EVENTS_TO_HANDLE", 1}});
    addRows("POEnum", "BibMode", {{"BIB_MODE_CLEAR_BIB", 0}, {"BIB_MODE_DECREASE_BIB", 3}});
    // One table feeds both holders, so a change made in just one of them fails its rows here as
    // well as the matching tl/vt row of sharedVocabularyAgrees.
    for (const char *holder : {"TLEnum", "VTEnum"}) {
        addRows(holder, "Configuration", {{"TRAINING", 0}, {"RACE", 1}});
        addRows(holder, "Status",
                {{"STATUS_CLEARED", 1}, {"STATUS_TO_CLEAR", 3}, {"STATUS_TO_CLEAR_NO_TIME", 7}, {"STATUS_RUNNING", 8},
                 {"STATUS_SHOW_LAP", 16}, {"STATUS_SHOW_STOP", 32}, {"STATUS_SHOW_STOP_TO_PRN", 96},
                 {"STATUS_STARTED", 128}, {"STATUS_DNF", 256}});
    }
    // The two UiStatus sequences drift apart: STATUS_SELECT_DNF is 5 in TLEnum but 4 in VTEnum,
    // and STATUS_DRAGGING is 9 against 7. A number taken from one must not be passed to the other.
    addRows("TLEnum", "UiStatus", {{"STATUS_DEFAULT", 0}, {"STATUS_EDIT_INFO", 1}, {"STATUS_SELECT_DNF", 5},
                                   {"STATUS_SELECT_MISSED_GATE", 7}, {"STATUS_SELECT_DSQ", 8}, {"STATUS_DRAGGING", 9}});
    addRows("VTEnum", "UiStatus", {{"STATUS_DEFAULT", 0}, {"STATUS_EDIT_BIB_NUMBER", 1}, {"STATUS_SELECT_DNF", 4},
                                   {"STATUS_SELECT_DSQ", 6}, {"STATUS_DRAGGING", 7}});

    // Device and link holders.
    addRows("SerialEnum", "SerialTickType", {{"SER_TICK_DISABLED", 0}, {"SER_TICK_DEC", 2}});
    addRows("SerialEnum", "ProtocolType", {{"TESSARO_PROTOCOL", 0}, {"FINISHLYNX_PROTOCOL", 4}, {"ALGE_8001_PROTOCOL", 6},
                                           {"MAX_PROTOCOL_TYPE", 7}});
    addRows("SerialEnum", "SerialSpeedType", {{"SER_SPEED_1200", 1200}, {"SER_SPEED_9600", 9600}, {"SER_SPEED_115200", 115200}});
    addRows("SerialEnum", "SerialDataType", {{"STANDARD_DATA_TYPE", 0}, {"MODEM_OUT", 2}});
    // MAX_SERIAL_TYPE does not close the enumeration. MODEM at 8 and SER_NONE at 10 lie above it,
    // so a loop that stops below 6 reaches BLUETOOTH but not those two.
    addRows("SerialEnum", "SerialType", {{"SER_PCA", 1}, {"BLUETOOTH", 5}, {"MAX_SERIAL_TYPE", 6}, {"MODEM", 8},
                                         {"SER_NONE", 10}});
    addRows("SerialEnum", "SerialChannelType",
            {{"SERIAL_CHANNEL_NONE", 0}, {"SERIAL_CHANNEL_PCA", 1}, {"SERIAL_CHANNEL_PCB", 2}, {"SERIAL_CHANNEL_USB", 4},
             {"SERIAL_CHANNEL_SERVER_TCP", 8}, {"SERIAL_CHANNEL_BLUETOOTH", 16}, {"SERIAL_CHANNEL_ALL", 31},
             {"SERIAL_CHANNEL_VEK2NET", 32}, {"SERIAL_CHANNEL_TAB", 64}, {"SERIAL_CHANNEL_MODEM", 128}});
    addRows("SemaEnum", "SemaColor", {{"NO_SEMA_COLOR", 0}, {"SEMA_COLOR_OFF", 1}, {"SEMA_COLOR_YELLOW_PIXEL", 6}});
    addRows("SemaEnum", "SemaSound", {{"NO_SEMA_SOUND", 0}, {"SEMA_SOUND_LONG_BOOP", 4}});
    addRows("SemaEnum", "SemaOffMode", {{"SEMA_OFF_MODE_OFF", 0}, {"SEMA_OFF_MODE_ON", 3}});
    addRows("SemaEnum", "SemaSequenceType",
            {{"SEMA_SEQUENCE_ALPINE_SKI", 0}, {"SEMA_SEQUENCE_NORDIC_SKI", 1}, {"SEMA_SEQUENCE_RALLY", 2},
             {"SEMA_SEQUENCE_SHAKEDOWN", 3}, {"SEMA_SEQUENCE_PERSONAL_1", 4}, {"SEMA_SEQUENCE_PERSONAL_2", 5},
             {"SEMA_SEQUENCE_PERSONAL_3", 6}, {"SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN", 7},
             {"SEMA_SEQUENCE_UPHILL_COUNTDOWN", 8}});
    addRows("SemaEnum", "SemaSequenceMode", {{"SEQUENCE_MODE_MANUAL", 0}, {"SEQUENCE_MODE_AUTOSTART", 2}});
    addRows("SemaEnum", "SemaTabType", {{"TAB_BEEPER_NO_TAB", 0}, {"TAB_BEEPER_VCRANDLED", 4}});
    addRows("SemaEnum", "SemaDisplayboardMode", {{"COUNTDOWN_MODE", 0}, {"DISPLAYBOARD_MODE", 1}});
    addRows("SemaEnum", "SemaVisualizationMode", {{"VISUALIZATION_MODE_1", 0}, {"VISUALIZATION_MODE_7", 6},
                                                  {"MAX_VISUALIZATION_MODE", 7}});
    addRows("SemaEnum", "SemaBrightnessMode", {{"AUTO_BRIGHTNESS", 0}, {"MANUAL_BRIGHTNESS", 1}});
    // Red is 1, green 2 and blue 4, and the mixed colours are sums of these. The six rows are the
    // full enumeration, so the mixes 5 and 6 have no key.
    addRows("SemaEnum", "SemaDisplayboardColor",
            {{"DISP_COLOR_OFF", 0}, {"DISP_COLOR_RED", 1}, {"DISP_COLOR_GREEN", 2}, {"DISP_COLOR_BLUE", 4},
             {"DISP_COLOR_YELLOW", 3}, {"DISP_COLOR_WHITE", 7}});
    addRows("GPSEnum", "GPSSyncMode", {{"GPS_SYNC_NONE", 0}, {"GPS_SYNC_ONE_TIME", 1}, {"GPS_SYNC_CONTINUOUS", 2}});
    addRows("ModemEnum", "ModemType", {{"MODEM_TYPE_DISABLED", 0}, {"MODEM_TYPE_SMS", 2}});
    // SER_PCA is 1 both here and in SerialType, but SER_NONE is 0 here and 10 there. Going from
    // one enumeration to the other takes a mapping, not a cast.
    addRows("ModemEnum", "ModemSerialType", {{"SER_NONE", 0}, {"SER_PCA", 1}, {"SER_PCB", 2}, {"MODEM_USB", 3}});
    addRows("ModemEnum", "ModemStatus",
            {{"MODEM_STATUS_RESET", 0}, {"MODEM_STATUS_SENDING_AT", 1}, {"MODEM_STATUS_SENT_ATCOPS", 20},
             {"MODEM_STATUS_SENDING_ATCSQ", 21}, {"MODEM_STATUS_READY", 22}, {"MODEM_STATUS_SENDING_CMGD", 33}});
}

// QML resolves Holder.KEY through the holder's meta-object, as this does.
void TestEnums::values()
{
    QFETCH(QByteArray, holder);
    QFETCH(QByteArray, enumName);
    QFETCH(QByteArray, key);
    QFETCH(qint64, value);

    const QMetaEnum e = enumOf(holder, enumName);
    QVERIFY2(e.isValid(), enumName.constData());
    // keyToValue returns -1 for an unknown key, which is also the true value of QEMPTY_DATA.
    // Without the found flag, that row would still pass after the key had been removed.
    bool found = false;
    QCOMPARE(qint64(e.keyToValue(key.constData(), &found)), value);
    QVERIFY(found);
}

// These rows hold complete key lists, so a key that is added, dropped or moved fails here.
// values() looks its keys up by name and would notice neither a new key nor a changed position.
void TestEnums::keyOrder_data()
{
    QTest::addColumn<QByteArray>("holder");
    QTest::addColumn<QByteArray>("enumName");
    QTest::addColumn<QByteArrayList>("keys");

    // The declared order is not the numeric one. QSTOP, 65535, stands before QLAP_GENERIC, 65526,
    // and in QKeys QKEY_ENTER, 16777221, stands before QKEY_RETURN, 16777220. Sorting the keys by
    // value would break both rows.
    QTest::newRow("QLogicalChannel") << QByteArray("Vek3Enum") << QByteArray("QLogicalChannel") << QByteArrayList{
        "QSTART", "QLAP1", "QLAP2", "QLAP3", "QLAP4", "QLAP5", "QLAP6", "QLAP7", "QLAP8", "QNO_LOGICAL_CHANNEL",
        "QNOT_ASSIGNED", "QAUX", "QSTOP", "QLAP_GENERIC", "QMANUAL", "QSTART2", "QSWIMMING_LAP_ADDED",
        "QSWIMMING_LAP_REMOVED", "QSWIMMING_BALANCE"};
    QTest::newRow("QKeys") << QByteArray("Vek3Enum") << QByteArray("QKeys") << QByteArrayList{
        "QNO_KEY", "QKEY_0", "QKEY_1", "QKEY_2", "QKEY_3", "QKEY_4", "QKEY_5", "QKEY_6", "QKEY_7", "QKEY_8", "QKEY_9",
        "QKEY_SPACE", "QKEY_ESCAPE", "QKEY_BACK", "QKEY_ENTER", "QKEY_RETURN", "QKEY_ARR_UP", "QKEY_ARR_DOWN",
        "QKEY_ARR_LEFT", "QKEY_ARR_RIGHT", "QKEY_F1", "QKEY_F2", "QKEY_F3", "QKEY_F4", "QKEY_F5", "QKEY_F6", "QKEY_F7",
        "QKEY_F8", "QKEY_F9", "QKEY_MENU", "QKEY_ALT", "QKEY_A", "QKEY_B", "QKEY_C", "QKEY_D", "QKEY_E", "QKEY_F",
        "QKEY_BDISP", "QKEY_MIC", "QKEY_PAPER", "QKEY_PAUSE", "QKEY_LIGHT", "QKEY_LK_START", "QKEY_TMP_START",
        "QKEY_LK_STOP", "QKEY_TMP_STOP", "QKEY_LK_LAP", "QKEY_TMP_LAP", "QKEY_LK_AUX", "QKEY_TMP_AUX", "QKEY_ON_OFF",
        "QKEY_SPECIAL"};
    QTest::newRow("QTimeFormatMode") << QByteArray("Vek3Enum") << QByteArray("QTimeFormatMode") << QByteArrayList{
        "QFMT_RUNNING", "QFMT_CRONO", "QFMT_GAP", "QRIGHT_OVERWRITE", "QLEFT_OVERWRITE", "QRIGHT_SPACES",
        "QFMT_CRONO_RIGHT_OVERWRITE"};
    QTest::newRow("EventFlag") << QByteArray("Vek3Enum") << QByteArray("EventFlag") << QByteArrayList{
        "QKEYB", "QANN", "QNP", "QNA", "QSQ", "QFG", "QEL", "QSKIPPED", "QPISTA_R", "QPISTA_B", "QSWIMMING_MANUAL",
        "QSWIMMING_AUTO", "QSWIMMING_3_MANUAL", "QWAS_LOCKED"};
    QTest::newRow("RankFlag") << QByteArray("Vek3Enum") << QByteArray("RankFlag") << QByteArrayList{
        "QRANK_OUT_AFTER_PHASE1", "QRANK_PREV_MANCHE", "QRANK_EL", "QRANK_SQ", "QRANK_NA", "QRANK_NP", "QRANK_FG",
        "QRANK_FORERUNNER", "QRANK_SPLIT", "QRANK_JG"};
    QTest::newRow("TimePrecision") << QByteArray("Vek3Enum") << QByteArray("TimePrecision") << QByteArrayList{
        "TIME_PRECISION_SEC", "TIME_PRECISION_DEC", "TIME_PRECISION_CEN", "TIME_PRECISION_MIL", "TIME_PRECISION_DMIL"};
    QTest::newRow("PointPrecision") << QByteArray("Vek3Enum") << QByteArray("PointPrecision") << QByteArrayList{
        "POINT_PRECISION_UNIT", "POINT_PRECISION_CEN", "POINT_PRECISION_MIL", "POINT_PRECISION_DEC"};
    QTest::newRow("RunPhaseBracket") << QByteArray("PSEnum") << QByteArray("RunPhaseBracket") << QByteArrayList{
        "MANCHE_QUALIFICAZIONI", "MANCHE_SEDICESIMI", "MANCHE_OTTAVI", "MANCHE_QUARTI", "MANCHE_SEMIFINALI",
        "MANCHE_FINALI"};
    QTest::newRow("SemaDisplayboardColor") << QByteArray("SemaEnum") << QByteArray("SemaDisplayboardColor")
                                           << QByteArrayList{"DISP_COLOR_OFF", "DISP_COLOR_RED", "DISP_COLOR_GREEN",
                                                             "DISP_COLOR_BLUE", "DISP_COLOR_YELLOW", "DISP_COLOR_WHITE"};
}

void TestEnums::keyOrder()
{
    QFETCH(QByteArray, holder);
    QFETCH(QByteArray, enumName);
    QFETCH(QByteArrayList, keys);
    const QMetaEnum e = enumOf(holder, enumName);
    QVERIFY(e.isValid());
    QCOMPARE(keysOf(e), keys);
}

// Two holders that must carry one vocabulary.
void TestEnums::sharedVocabularyAgrees_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("enumName");
    QTest::newRow("RunPhaseBracket") << QByteArray("PSEnum") << QByteArray("DTEnum") << QByteArray("RunPhaseBracket");
    QTest::newRow("RightMenuMode") << QByteArray("PSEnum") << QByteArray("DTEnum") << QByteArray("RightMenuMode");
    QTest::newRow("Limits") << QByteArray("PSEnum") << QByteArray("DTEnum") << QByteArray("Limits");
    QTest::newRow("Status ps/dt") << QByteArray("PSEnum") << QByteArray("DTEnum") << QByteArray("Status");
    // Together with the ps/dt row this forms a chain: SSEnum equals PSEnum and PSEnum equals
    // DTEnum, so the three Status enumerations agree although SSEnum and DTEnum are not compared
    // directly.
    QTest::newRow("Status ss/ps") << QByteArray("SSEnum") << QByteArray("PSEnum") << QByteArray("Status");
    QTest::newRow("Configuration tl/vt") << QByteArray("TLEnum") << QByteArray("VTEnum") << QByteArray("Configuration");
    QTest::newRow("Status tl/vt") << QByteArray("TLEnum") << QByteArray("VTEnum") << QByteArray("Status");
}

void TestEnums::sharedVocabularyAgrees()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, enumName);
    const QMetaEnum a = enumOf(first, enumName);
    const QMetaEnum b = enumOf(second, enumName);
    // This has to come before the comparison: two failed lookups would give two empty key lists,
    // and those would count as equal.
    QVERIFY(a.isValid() && b.isValid());
    // Equal lists also have equal lengths, so the index in the loop below is valid for both
    // enumerations and pairs the same key on each side.
    QCOMPARE(keysOf(a), keysOf(b));
    for (int i = 0; i < a.keyCount(); ++i)
        QCOMPARE(a.value(i), b.value(i));
}

// Relations the back end relies on when it combines values as integers.
void TestEnums::combinedValues()
{
    // 16384 | 32 = 16416. The OR of two unscoped enumerators is an int, so the left side is cast
    // to give QCOMPARE the same type twice.
    QCOMPARE(int(Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE), Vek3Enum::QFMT_CRONO | Vek3Enum::QRIGHT_OVERWRITE);
    QCOMPARE(Vek3Enum::QRADIO_CODE + Vek3Enum::QMAX_LAP_RADIO, 191);
    // The sum, 176 + 15 = 191, stays below 216, so adding a number up to QMAX_LAP_RADIO to
    // QRADIO_CODE cannot produce QRADIO_MODEM_CODE.
    QVERIFY(Vek3Enum::QRADIO_CODE + Vek3Enum::QMAX_LAP_RADIO < Vek3Enum::QRADIO_MODEM_CODE);
    QVERIFY(Vek3Enum::QSTOP <= 0xFFFF); // fits an unsigned 16-bit field

    // Each physical bank is 16 codes and ends before the next one starts.
    const QMetaEnum physical = Vek3Enum::staticMetaObject.enumerator(
        Vek3Enum::staticMetaObject.indexOfEnumerator("QPhysicalChannel"));
    // n = 0 expects 16 and n = 9 expects 160. A missing key yields -1, which matches none of the
    // expected numbers, so no found flag is needed.
    for (int n = 0; n <= 9; ++n) {
        const QByteArray key = "QPNT" + QByteArray::number(n) + "_CODE";
        QCOMPARE(physical.keyToValue(key.constData()), 16 * (n + 1));
    }
    // The suffix is one hexadecimal digit. QByteArray::number writes it in lower case and the key
    // lookup is case-sensitive, hence toUpper(): n = 10 gives QPNTA_RADIO_CODE at 288 + 160 = 448,
    // and n = 15 gives QPNTF_RADIO_CODE at 528.
    for (int n = 0; n < 16; ++n) {
        const QByteArray key = "QPNT" + QByteArray::number(n, 16).toUpper() + "_RADIO_CODE";
        QCOMPARE(physical.keyToValue(key.constData()), 288 + 16 * n);
    }

    // No ranking-row key has the value 2.
    const QMetaEnum rank = Vek3Enum::staticMetaObject.enumerator(Vek3Enum::staticMetaObject.indexOfEnumerator("RankFlag"));
    // valueToKey returns null when no key carries the number. The flags go from 1 straight to 4,
    // so a new flag placed on the unused bit fails here.
    QVERIFY(rank.valueToKey(2) == nullptr);

    // 1 | 2 = 3 for yellow, and adding blue gives 1 | 2 | 4 = 7 for white.
    QCOMPARE(int(SemaEnum::DISP_COLOR_YELLOW), SemaEnum::DISP_COLOR_RED | SemaEnum::DISP_COLOR_GREEN);
    QCOMPARE(int(SemaEnum::DISP_COLOR_WHITE),
             SemaEnum::DISP_COLOR_RED | SemaEnum::DISP_COLOR_GREEN | SemaEnum::DISP_COLOR_BLUE);

    // ALL is the five ports; the link, tab and modem are not part of it.
    int ports = 0;
    // A port type t maps to bit t - 1: SER_PCA is 1 and gives 1, BLUETOOTH is 5 and gives 16. Over
    // the types 1 to 5 the result is 31. The shift depends on SER_PCA being 1 and on the ports
    // staying consecutive.
    for (int port = SerialEnum::SER_PCA; port <= SerialEnum::BLUETOOTH; ++port)
        ports |= 1 << (port - 1);
    QCOMPARE(ports, int(SerialEnum::SERIAL_CHANNEL_ALL));
    QCOMPARE(SerialEnum::SERIAL_CHANNEL_ALL & SerialEnum::SERIAL_CHANNEL_VEK2NET, 0);
    QCOMPARE(SerialEnum::SERIAL_CHANNEL_ALL & SerialEnum::SERIAL_CHANNEL_TAB, 0);
    QCOMPARE(SerialEnum::SERIAL_CHANNEL_ALL & SerialEnum::SERIAL_CHANNEL_MODEM, 0);

    // The status values nest as bits.
    QCOMPARE(TLEnum::STATUS_TO_CLEAR & TLEnum::STATUS_CLEARED, int(TLEnum::STATUS_CLEARED));
    // 7 & 3 = 3, so a mask test for STATUS_TO_CLEAR also accepts STATUS_TO_CLEAR_NO_TIME. In the
    // same way 96 & 32 = 32 lets STATUS_SHOW_STOP match STATUS_SHOW_STOP_TO_PRN. Telling such
    // states apart takes an equality test.
    QCOMPARE(TLEnum::STATUS_TO_CLEAR_NO_TIME & TLEnum::STATUS_TO_CLEAR, int(TLEnum::STATUS_TO_CLEAR));
    QCOMPARE(TLEnum::STATUS_SHOW_STOP_TO_PRN & TLEnum::STATUS_SHOW_STOP, int(TLEnum::STATUS_SHOW_STOP));

    // Different holders, different numbers for one key.
    QVERIFY(int(SerialEnum::SER_NONE) != int(ModemEnum::SER_NONE));
    // The limits are 29999 and 59999, so a number within the Vek3Enum limit can still exceed the
    // one in SWEnum. The casts avoid comparing two different enumeration types.
    QVERIFY(int(SWEnum::QMAX_ATHLETE_NUMBER) < int(Vek3Enum::QMAX_ATHLETE_NUMBER));
}

// Q_ENUMs are meta-types already, so queued calls and QVariant can carry them.
void TestEnums::enumsTravelInQVariant()
{
    // One stored value reads in two ways: toInt() gives the number, while toString() finds the key
    // name through the meta-object. Code that wants the number as text has to convert to an
    // integer first.
    const QVariant stop = QVariant::fromValue(Vek3Enum::QSTOP);
    QCOMPARE(stop.toInt(), 65535);
    QCOMPARE(stop.toString(), QStringLiteral("QSTOP"));
    // The sign must survive the widening to 64 bits. Treated as an unsigned 32-bit value, -1 would
    // come out as 4294967295.
    const QVariant empty = QVariant::fromValue(Vek3Enum::QEMPTY_DATA);
    QCOMPARE(empty.toLongLong(), -1LL);
    // TableRankType is absent from the list of published SJEnum enumerations, so no QMetaEnum
    // lookup can reach it. Asking for its type id checks it another way.
    QVERIFY(qMetaTypeId<SJEnum::TableRankType>() > 0);
    // typeFlags() returns a set of bits, so the enumeration bit is masked out and not compared for
    // equality.
    QVERIFY(QMetaType::typeFlags(qMetaTypeId<SemaEnum::SemaSequenceType>()) & QMetaType::IsEnumeration);
}

// Explicit instantiation makes the compiler emit the members of this template for TestEnums
// although nothing here calls them. It has to follow the class definition, as the type must be
// known by then.
template struct DravoTest::Registration<TestEnums>;

#include "tst_enums.moc"
