// The catalogue of layout ids, asked the way the settings list asks it, in
// every program type: what each id answers comes from the golden file of the
// catalogue, read here as it is written (family, kind, board elements,
// name with its values, program types, how it is built, the names in other
// programs). Also the LED twins, the sample time text and the settings list.

#include "testmain.h"

#include "layoutcataloguefile.h"
#include "openrace.h"

#include "boards/availabledisplayboards.h"
#include "boards/layoutcatalogue.h"
#include "boards/runningdisplayboard.h"
#include "entities/dtenum.h"
#include "entities/ssenum.h"
#include "models/availabledisplayboardslistmodel.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace BoardsTest;

namespace {

// A program type with the configuration of its program.
struct Context
{
    const char *label;
    int program;
    int configuration;
};

const Context CONTEXTS[] = {
    {"single start", 0, 0},     {"swimming", 5, 0},       {"show jumping", 4, 0},
    {"parallel slalom", 3, 0},  {"dual timer", 6, 0},     {"dual timer quad", 6, DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD},
    {"stopwatch points", 2, SSEnum::CRONO_BASE_PARTITA}, {"stopwatch", 2, 0}, {"pc online", 7, 0},
};

// The names the catalogue gives below its table.
QString barName(int id)
{
    switch (id) {
    case 22:
    case 253:
        return QStringLiteral("%c Track|%c Track");
    case 25:
    case 256:
        return QStringLiteral("Track N. %c|Track N. %c");
    default:
        return QStringLiteral("Track Name %c|Track Name %c");
    }
}

// "%u&%u Num Time" (1, 2) filled: %u by the values, %c by the track letters
// (the first, then the second; the second alone when the row says so), %s
// by the track names.
QString filledName(const QString &written, bool secondTrack, const QStringList &trackNames)
{
    static const QRegularExpression form(QStringLiteral("^\"(.*)\"(?: \\(([\\d, ]+)\\))?"));
    const QRegularExpressionMatch match = form.match(written);
    QString name = match.captured(1);
    const QStringList values = match.captured(2).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (const QString &value : values)
        name.replace(name.indexOf(QStringLiteral("%u")), 2, value);
    int track = secondTrack ? 1 : 0;
    for (int at = name.indexOf(QStringLiteral("%c")); at >= 0; at = name.indexOf(QStringLiteral("%c"))) {
        name.replace(at, 2, LayoutCatalogue::trackLetter(track));
        track = 1;
    }
    for (const QString &trackName : trackNames) {
        const int at = name.indexOf(QStringLiteral("%s"));
        if (at >= 0)
            name.replace(at, 2, trackName);
    }
    return name;
}

// A lane, place or position of the board asked: the layout fills it, so the
// catalogue's text is not the answer.
bool namedByLayout(const CatalogueRow &row)
{
    return row.name.contains(QStringLiteral("%2.1u")) || row.name.contains(QStringLiteral("%1.1u"));
}

// The name elsewhere for a context, or an empty string.
QString nameElsewhere(const CatalogueRow &row, const Context &context)
{
    for (const QString &part : row.elsewhere.split(QStringLiteral("; "))) {
        const int colon = part.indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        const QString where = part.left(colon);
        const bool fits = (where == QLatin1String("5") && context.program == 5)
            || (where == QLatin1String("3, 6") && (context.program == 3 || context.program == 6))
            || (where == QLatin1String("4") && context.program == 4)
            || (where == QLatin1String("2 in configuration 6") && context.program == 2
                && context.configuration == SSEnum::CRONO_BASE_PARTITA);
        if (fits)
            return part.mid(colon + 2);
    }
    return QString();
}

bool namesSecondTrack(const CatalogueRow &row);

QVariant expectedName(const CatalogueRow &row, const Context &context, const QStringList &trackNames)
{
    if (row.name.isEmpty())
        return QVariant();
    const QString other = nameElsewhere(row, context);
    const bool second = row.elsewhere.contains(QStringLiteral("second track's letter")) || namesSecondTrack(row);
    if (!other.isEmpty())
        return filledName(other, second, trackNames);
    if (row.name == QLatin1String("see below"))
        return filledName(QLatin1Char('"') + barName(row.id) + QLatin1Char('"'), second, trackNames);
    return filledName(row.name, second, trackNames);
}

// The id whose layout answers for row: the inner id of a twin.
int ownId(const CatalogueRow &row)
{
    return innerId(row) >= 0 ? innerId(row) : row.id;
}

// The two-track layouts' own descriptions hold over the table: some answer
// nothing outside the two-track races (layout 22 also serves swimming; 228
// and 229 show the second track's time)...
bool silentOutsideTwoTrack(const CatalogueRow &row, const Context &context)
{
    if (context.program == 3 || context.program == 6)
        return false;
    const int id = ownId(row);
    return (id == 22 && context.program != 5) || id == 25 || id == 228 || id == 229 || (id >= 237 && id <= 240);
}

// ...more are not offered to the quad-skating dual timer...
bool notInQuadSkating(const CatalogueRow &row)
{
    static const QList<int> ids{20, 25, 27, 30, 31, 104, 105, 106, 225, 226, 237, 238, 239, 240};
    return ids.contains(ownId(row));
}

// ...and some name the second track alone.
bool namesSecondTrack(const CatalogueRow &row)
{
    static const QList<int> ids{26, 240, 241, 313};
    return ids.contains(ownId(row));
}

QVariant expectedPrograms(const CatalogueRow &row, const Context &context)
{
    if (row.programs.isEmpty())
        return QVariant();
    if (context.program == 6 && context.configuration == DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD
        && (row.elsewhere.contains(QStringLiteral("6 in configuration 2: offered in no program type"))
            || notInQuadSkating(row)))
        return QVariantList();
    if (context.program != 3 && context.program != 6
        && row.elsewhere.contains(QStringLiteral("outside 3, 6: offered in no program type")))
        return QVariantList();
    QString written = row.programs;
    if (written.endsWith(QStringLiteral(" (5 in swimming)"))) {
        if (context.program == 5)
            return QVariantList{5};
        written.chop(16);
    }
    QVariantList list;
    for (const QString &value : written.split(QStringLiteral(", ")))
        list.append(value.toInt());
    return list;
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

class TestLayoutCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // One open race for the whole class: opening one per catalogue row is slow.
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void twinsAnswerAsTheirInnerLayout();
    void catalogueAnswersWithoutABoard();
    void sampleTime_data();
    void sampleTime();
    void settingsList_data();
    void settingsList();
    void unknownIdsAreNeverAdded();

private:
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    void enter(const Context &context);
    QVariant ask(int id, int code, int group = 0);

    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<PrgSimpleStopwatch> m_stopwatch;
    std::unique_ptr<PrgDualTimer> m_dualTimer;
};

void TestLayoutCatalogue::initTestCase()
{
    m_open.reset(new RaceTest::OpenRace(QStringLiteral("SI_AS")));
    QVERIFY(m_open->race());
    QVERIFY(m_open->race()->displayboard.load());
}

void TestLayoutCatalogue::cleanupTestCase()
{
    if (m_open && m_open->race()) {
        race().lendProgram(nullptr);
        if (race().prgSimpleStopwatch == m_stopwatch.get())
            race().prgSimpleStopwatch = nullptr;
        if (race().prgDualTimer == m_dualTimer.get())
            race().prgDualTimer = nullptr;
        race().setProgramType(0);
    }
    m_open.reset();
    m_stopwatch.reset();
    m_dualTimer.reset();
}

void TestLayoutCatalogue::enter(const Context &context)
{
    race().setProgramType(context.program);
    if (context.program == 2) {
        if (!m_stopwatch)
            m_stopwatch.reset(new PrgSimpleStopwatch(&race()));
        m_stopwatch->configuration = context.configuration;
        if (!race().prgSimpleStopwatch)
            race().prgSimpleStopwatch = m_stopwatch.get();
    }
    if (context.program == 6) {
        if (!m_dualTimer)
            m_dualTimer.reset(new PrgDualTimer(&race()));
        m_dualTimer->configuration = context.configuration;
        if (!race().prgDualTimer)
            race().prgDualTimer = m_dualTimer.get();
    }
    // The boards ask the race's one program: the context's own, or the
    // race's single start.
    race().lendProgram(context.program == 2   ? static_cast<TimingProgram *>(m_stopwatch.get())
                       : context.program == 6 ? static_cast<TimingProgram *>(m_dualTimer.get())
                                              : nullptr);
}

QVariant TestLayoutCatalogue::ask(int id, int code, int group)
{
    const DisplayboardLayoutFunction layout = board().layoutTable().layoutFunction(id);
    if (!layout)
        return QStringLiteral("<no layout>");
    DisplayboardCommand command;
    command.code = code;
    command.group = group;
    return layout(command, 0);
}

void TestLayoutCatalogue::answers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<int>("row");
    const QList<CatalogueRow> rows = readCatalogue();
    QCOMPARE(rows.size(), AvailableDisplayboards::LAYOUT_COUNT);
    for (int i = 0; i < rows.size(); ++i) {
        const CatalogueRow &row = rows.at(i);
        QTest::addRow("%d", row.id) << row.id << row.family << row.kind << row.elements << i;
    }
}

// Every id in every program type, as the settings list asks it (group 0).
void TestLayoutCatalogue::answers()
{
    QFETCH(int, id);
    QFETCH(QString, family);
    QFETCH(QString, kind);
    QFETCH(QString, elements);
    QFETCH(int, row);
    static const QList<CatalogueRow> rows = readCatalogue();
    const CatalogueRow &written = rows.at(row);
    QCOMPARE(written.id, id);
    for (const Context &context : CONTEXTS) {
        enter(context);
        const QByteArray where = QByteArray(context.label) + " id " + QByteArray::number(id);
        if (silentOutsideTwoTrack(written, context)) {
            for (const int code : {33, 34, 35, 36, 38, 46})
                QVERIFY2(ask(id, code).isNull(), where.constData());
            QVERIFY2(ask(id, 40) == QVariant(QVariantList()), where.constData());
            continue;
        }
        QVERIFY2(ask(id, 32) == textOrNull(family), where.constData());
        QVERIFY2(ask(id, 36) == textOrNull(kind), where.constData());
        QVERIFY2(ask(id, 33) == textOrNull(elements), where.constData());
        const QVariant name = ask(id, 34);
        if (namedByLayout(written)) {
            QVERIFY2(!name.toString().contains(QLatin1Char('%')), (where + ": " + name.toString().toUtf8()).constData());
        } else {
            const std::shared_ptr<TwoLanes> lanes = FunctionDisplayboard::twoLaneProgram(board().boardData());
            const QStringList trackNames = lanes ? QStringList{lanes->trackNameOf(0), lanes->trackNameOf(1)}
                                                 : QStringList{QString(), QString()};
            const QVariant expected = expectedName(written, context, trackNames);
            QVERIFY2(name == expected,
                     (where + ": " + name.toString().toUtf8() + " != " + expected.toString().toUtf8()).constData());
        }
        QVERIFY2(ask(id, 40) == expectedPrograms(written, context), where.constData());
        const QVariant tag = ask(id, AvailableDisplayboards::QUERY_TAG);
        // Twins of the penalty layouts answer their tags too.
        const int tagged = innerId(written) >= 0 ? innerId(written) : id;
        const QVariant expectedTag = tagged == 220 ? QVariant(QStringLiteral("_bd_visual7C"))
            : tagged == 221                        ? QVariant(QStringLiteral("_bd_visual7D"))
                                                   : QVariant();
        QVERIFY2(tag == expectedTag, where.constData());
    }
    // A layout of its own gives group 1 no catalogue answer; a twin passes
    // the question on to it.
    const int inner = innerId(written);
    const QString innerBuild = inner >= 0 ? rows.at(inner).builtAs : QString();
    // The ranked places 137 to 139, the rolling ranks, the stored positions,
    // the gap layouts and the swimming time with rolling ranks 60 to 63
    // answer both groups.
    const auto answersBoth = [](int layout) {
        return (layout >= 137 && layout <= 139) || (layout >= 60 && layout <= 71) || (layout >= 231 && layout <= 234)
            || layout == 36 || layout == 94 || layout == 101;
    };
    const bool bothGroups = answersBoth(id) || answersBoth(inner);
    if (!bothGroups && (written.builtAs.isEmpty() || (inner >= 0 && innerBuild.isEmpty()))) {
        race().setProgramType(0);
        QVERIFY(ask(id, 32, 1).isNull());
        QVERIFY(ask(id, 34, 1).isNull());
    }
}

// One check over the table: a twin answers what its inner id answers, but
// its family.
void TestLayoutCatalogue::twinsAnswerAsTheirInnerLayout()
{
    const QList<CatalogueRow> rows = readCatalogue();
    int twins = 0;
    for (const CatalogueRow &row : rows) {
        const int inner = innerId(row);
        if (inner < 0)
            continue;
        ++twins;
        for (const Context &context : CONTEXTS) {
            enter(context);
            for (const int code : {33, 34, 36, 40, 47}) {
                const QByteArray where = QByteArray(context.label) + " id " + QByteArray::number(row.id) + " code "
                    + QByteArray::number(code);
                QVERIFY2(ask(row.id, code) == ask(inner, code), where.constData());
            }
        }
        QCOMPARE(ask(row.id, 32).toString(), row.family);
    }
    QVERIFY(twins > 0);
}

// The catalogue's questions need neither a board nor a race: every id
// answers its family, kind and board elements from the catalogue alone (the
// empty ids an empty text), and nothing outside group 0.
void TestLayoutCatalogue::catalogueAnswersWithoutABoard()
{
    const QList<CatalogueRow> rows = readCatalogue();
    QCOMPARE(rows.size(), LayoutCatalogue::LAYOUT_COUNT);
    const auto answer = [](int id, int code, int group) {
        DisplayboardCommand command;
        command.code = code;
        command.group = group;
        return LayoutCatalogue::answer(id, command, nullptr);
    };
    for (const CatalogueRow &row : rows) {
        const QByteArray where = "id " + QByteArray::number(row.id);
        QVERIFY2(answer(row.id, 32, 0).toString() == row.family, where.constData());
        // A twin's other answers are its inner id's.
        const int asked = innerId(row) >= 0 ? innerId(row) : row.id;
        QVERIFY2(answer(asked, 36, 0).toString() == row.kind, where.constData());
        QVERIFY2(answer(asked, 33, 0).toString() == row.elements, where.constData());
        QVERIFY2(answer(row.id, 32, 1).isNull(), where.constData());
    }
    QVERIFY(answer(LayoutCatalogue::LAYOUT_COUNT, 32, 0).isNull());
}

void TestLayoutCatalogue::sampleTime_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<QString>("text");
    QTest::newRow("cut, leading colon") << 9 << 2 << false << QStringLiteral(" 34:56.78");
    QTest::newRow("whole seconds, even") << 9 << 5 << false << QStringLiteral(" 12:34:56");
    QTest::newRow("odd, blank behind") << 14 << 0 << false << QStringLiteral("12:34:56.7890 ");
    QTest::newRow("digits both sides") << 9 << 3 << true << QStringLiteral(" 1234567 ");
    QTest::newRow("no width") << 0 << 1 << false << QStringLiteral("12:34:56.789");
}

void TestLayoutCatalogue::sampleTime()
{
    QFETCH(int, width);
    QFETCH(int, precision);
    QFETCH(bool, digitsOnly);
    QFETCH(QString, text);
    QCOMPARE(FunctionDisplayboard::sampleTime(width, precision, digitsOnly), text);
}

void TestLayoutCatalogue::settingsList_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("elements");
    QTest::newRow("ALGE 1, single start") << 0 << QStringLiteral("ALGE") << 1;
    QTest::newRow("Crandel 2, single start") << 0 << QStringLiteral("Crandel") << 2;
    QTest::newRow("vCrandLED 1, single start") << 0 << QStringLiteral("vCrandLED") << 1;
    QTest::newRow("vNix LED 2, slalom") << 3 << QStringLiteral("vNix LED") << 2;
    QTest::newRow("Nixel 4, swimming") << 1 << QStringLiteral("Nixel") << 4;
    QTest::newRow("Nixel 2, dual timer quad") << 5 << QStringLiteral("Nixel") << 2;
    QTest::newRow("Crandel 1, show jumping") << 2 << QStringLiteral("Crandel") << 1;
    QTest::newRow("no element count") << 0 << QStringLiteral("Nixel") << 0;
}

// The list of the settings form on a real race file: the ids the golden file
// offers for the family, element count and program.
void TestLayoutCatalogue::settingsList()
{
    QFETCH(int, context);
    QFETCH(QString, family);
    QFETCH(int, elements);
    const Context &in = CONTEXTS[context];
    enter(in);
    QList<int> expected;
    for (const CatalogueRow &row : readCatalogue()) {
        const QVariant programs = expectedPrograms(row, in);
        if (elements != 0 && row.family == family && row.elements.trimmed().toInt() == elements
            && programs.toList().contains(in.program) && !silentOutsideTwoTrack(row, in))
            expected.append(row.id);
    }
    AvailableDisplayboardsListModel model(&race(), &board());
    model.loadList(0, elements, family);
    QList<int> listed;
    for (int row = 0; row < model.rowCount(); ++row)
        listed.append(model.data(model.index(row), AvailableDisplayboardsListModel::IndexRole).toInt());
    QCOMPARE(listed, expected);
    for (const int empty : {95, 132, 186, 212})
        QVERIFY(!listed.contains(empty));
}

// The settings form asks single ids; an unknown one answers nothing and the
// table keeps exactly its ids.
void TestLayoutCatalogue::unknownIdsAreNeverAdded()
{
    race().setProgramType(0);
    AvailableDisplayboardsListModel model(&race(), &board());
    QCOMPARE(model.getDisplayboardVisualization(327), QString());
    QCOMPARE(model.getDisplayboardVisualizationRow1(-1), QString());
    QCOMPARE(model.askDataRole(1000), QString());
    QCOMPARE(model.getDisplayboardVisualization(7), QStringLiteral("Rank Num Time"));
    const QList<int> ids = board().layoutIds();
    QCOMPARE(ids.size(), AvailableDisplayboards::LAYOUT_COUNT);
    QCOMPARE(ids.first(), 0);
    QCOMPARE(ids.last(), 326);
    QVERIFY(!board().layoutTable().layoutFunction(327));
    QCOMPARE(board().layoutIds().size(), AvailableDisplayboards::LAYOUT_COUNT);
}

template struct DravoTest::Registration<TestLayoutCatalogue>;

#include "tst_layoutcatalogue.moc"
