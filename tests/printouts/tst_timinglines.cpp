// The timing line against the goldens on an open single-start race: the
// standard, reduced, manual and vintage-car forms, the computed codes, show
// jumping's phases, the swimming rows, isPrintCrono and the date; and the
// code and channel tables in both forms, through a translator keyed by the
// exact disambiguations.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"
#include "timinglinecase.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace PrintoutsTest;

namespace {

// Prints one event at a time on an open race and compares the pieces caught by a PieceRecorder
// with the golden named in the data row. Each row builds a RaceState, lets the row's setup change
// the settings, and then calls printEvent. Two more tests ask the printer directly for its code
// and channel words, first untranslated and then through a KeyedTranslator. These tests share the
// race opened in initTestCase and one printer, whose form flag has to be set before the words are
// asked for; the last test uses a Printer of its own.
const char *const PRINTER_CONTEXT = "Wenlo::Vek3::UI::Printer";
// One day in ticks: 86,400 seconds of 50,000 ticks each give 4,320,000,000, which does not fit 32
// bits. CHRISTMAS_2024 counts 20,082 such days from 1 January 1970.
constexpr qint64 DAY = 4320000000LL;
// Midnight of 25 December 2024.
constexpr qint64 CHRISTMAS_2024 = 20082 * DAY;
// Physical channels: "Line  Stop ", "Key   Stop ", "Keyb. Start".
constexpr qint64 LINE_STOP = 3;
constexpr qint64 KEY_STOP = 7;
constexpr qint64 KEYBOARD_START = 10;

// Run, row, aux and ticks keep the EventSpec defaults. Several rows and the test without a race
// print this same event, so a change here moves more than one golden.
EventSpec annulledStop()
{
    EventSpec spec;
    spec.bib = 12;
    spec.logicalChannel = Vek3Enum::QSTOP;
    spec.physicalChannel = LINE_STOP;
    spec.flags = ANN_FLAG | STOP_BIT_FLAG;
    return spec;
}

// The physical channel is the stop line even when the logical channel is a start; rows for which
// it matters replace it with withPhysical.
EventSpec passage(qint64 bib, qint64 run, qint64 channel, qint64 flags = 0)
{
    EventSpec spec;
    spec.bib = bib;
    spec.run = run;
    spec.logicalChannel = channel;
    spec.physicalChannel = LINE_STOP;
    spec.flags = flags;
    return spec;
}

// This helper and the three below take the spec by value and return the changed copy, so they
// nest: withPhysical(withRow(passage(...), 4), KEY_STOP) sets both the row and the channel.
EventSpec withRow(EventSpec spec, qint64 rowIndex)
{
    spec.rowIndex = rowIndex;
    return spec;
}

EventSpec withPhysical(EventSpec spec, qint64 physicalChannel)
{
    spec.physicalChannel = physicalChannel;
    return spec;
}

EventSpec withAux(EventSpec spec, qint64 aux)
{
    spec.aux = aux;
    return spec;
}

EventSpec withTicks(EventSpec spec, qint64 ticks)
{
    spec.ticks = ticks;
    return spec;
}

// Setup for rows that keep the state as RaceState leaves it. The golden called "nothing" is a
// separate thing.
void nothing(RaceState &) { }

void reduced(RaceState &state)
{
    state.printer.isReducedPrintout = true;
}

// Answers "<source|disambiguation>" for exactly the pairs it was given.
class KeyedTranslator : public QTranslator {
public:
    void add(const char *source, const char *disambiguation)
    {
        m_keys.insert(qMakePair(QByteArray(source), QByteArray(disambiguation)));
    }
    // A null string tells Qt that this translator has no answer, and the lookup falls back to the
    // source text. A word asked for with a slightly different disambiguation therefore comes out
    // plain and fails the comparison with keyed().
    QString translate(const char *context, const char *source, const char *disambiguation, int) const override
    {
        if (qstrcmp(context, PRINTER_CONTEXT) != 0
            || !m_keys.contains(qMakePair(QByteArray(source), QByteArray(disambiguation))))
            return QString();
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // source could not be taken for a placeholder.
        return QStringLiteral("<%1|%2>").arg(QLatin1String(source), QLatin1String(disambiguation));
    }
    // A QTranslator that has loaded no file counts as empty, and installTranslator returns false
    // for an empty one. Without this override the QVERIFY around the installation would fail.
    bool isEmpty() const override { return false; }

private:
    // Pairs of source and disambiguation, compared byte for byte. The padding belongs to the key:
    // "DNF  " with its two spaces is not "DNF".
    QSet<QPair<QByteArray, QByteArray>> m_keys;
};

// The expected side of the translator checks. Its format must stay the same as in
// KeyedTranslator::translate: "TD" gives "<TD|2 LETTERS Time of day>".
QString keyed(const char *source, const char *disambiguation)
{
    return QStringLiteral("<%1|%2>").arg(QLatin1String(source), QLatin1String(disambiguation));
}

} // namespace

class TestTimingLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsTheGolden_data();
    void printsTheGolden();
    void tablesInBothForms();
    void translatorFindsEveryWord();
    void printsNothingWithoutRace();

private:
    // Dereferences m_race, so it may be called only between initTestCase and cleanupTestCase.
    Printer &printer() { return *m_race->app().printer(); }
    std::unique_ptr<RaceTest::OpenRace> m_race;
};

void TestTimingLines::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    // Stops here if no race is open, before the next line dereferences it. Qt Test then skips the
    // test functions, which rely on the race too.
    QVERIFY(m_race->race());
    m_race->race()->setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
}

void TestTimingLines::cleanupTestCase()
{
    m_race.reset();
}

// The streamed types must match the columns exactly, hence 0u for the uint options. String
// literals are converted to QString for the golden column.
void TestTimingLines::printsTheGolden_data()
{
    QTest::addColumn<RaceSetup>("setup");
    QTest::addColumn<EventSpec>("event");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("options");
    QTest::addColumn<QString>("golden");

    // Any negative code is turned into boost::none by printsTheGolden, which leaves the choice of
    // code to the printer. The column is an int because a uint could not hold this mark.
    const int computed = -1;
    QTest::newRow("annulled stop, standard")
        << RaceSetup(nothing) << annulledStop() << computed << 0u << "line_annulled_stop";
    QTest::newRow("annulled stop, reduced")
        << RaceSetup(reduced) << annulledStop() << computed << 0u << "line_annulled_stop_reduced";
    QTest::newRow("keyboard event: CC and *M")
        << RaceSetup(nothing) << withPhysical(withRow(passage(7, 2, Vek3Enum::QSTOP, KEYB_FLAG), 4), KEY_STOP)
        << computed << 0u << "line_keyboard";
    QTest::newRow("keyboard event, reduced: K and *")
        << RaceSetup(reduced) << withRow(passage(7, 2, Vek3Enum::QSTOP, KEYB_FLAG), 4) << computed << 0u
        << "line_keyboard_reduced";
    QTest::newRow("start of a single-start race: TD")
        << RaceSetup(nothing) << passage(3, 1, Vek3Enum::QSTART) << computed << 0u << "line_start_td";
    // The same event as in the row above; only the group mode differs, so the change from TD to TG
    // comes from the race and not from the event.
    QTest::newRow("start in group mode: TG") << RaceSetup([](RaceState &state) { state.race.setIsGroupMode(true); })
                                             << passage(3, 1, Vek3Enum::QSTART) << computed << 0u << "line_start_tg";
    QTest::newRow("event without bib, standard: nothing")
        << RaceSetup(nothing) << passage(0, 1, Vek3Enum::QSTOP) << computed << 0u << "nothing";
    // Bib 0 stands for no bib. The event equals that of the row above, so the two rows pin that
    // the form alone decides whether a line appears.
    QTest::newRow("event without bib, reduced: N")
        << RaceSetup(reduced) << passage(0, 1, Vek3Enum::QSTOP) << computed << 0u << "line_no_bib_reduced";
    QTest::newRow("did not start in show jumping: START")
        << RaceSetup([](RaceState &state) { state.race.setProgramType(RunningRace::SHOW_JUMPING); })
        << passage(5, 1, Vek3Enum::QSTART, NP_FLAG) << computed << 0u << "line_show_jumping_dns";
    // Runs on both sides of the step to three digits: 99 is the last with two, 100 the first with
    // three, and 150 lies well past it. Each run has its own golden.
    for (const int run : {99, 100, 150}) {
        QTest::addRow("show jumping run %d", run)
            << RaceSetup([](RaceState &state) { state.race.setProgramType(RunningRace::SHOW_JUMPING); })
            << passage(5, run, Vek3Enum::QSTOP) << computed << 0u
            << QStringLiteral("line_show_jumping_run_%1").arg(run);
    }
    // The heat table pairs run 2 with 3 and the event is in run 2, so run and heat differ and a
    // mix-up of the two would show in the line.
    QTest::newRow("swimming start: St and heat") << RaceSetup([](RaceState &state) {
        state.swimming().runHeats.set({{2, 3}});
    }) << passage(30005, 2, Vek3Enum::QSTART) << computed
                                                 << 0u << "line_swimming_heat";
    // With bib numbers in use the golden is named for lane 4: the 5 at the end of 30005, less one
    // because lanes count from 0.
    QTest::newRow("swimming bib 30005 with bibs, lanes from 0") << RaceSetup([](RaceState &state) {
        state.swimming().isUsingBibNumbers = true;
        state.swimming().isLaneNumberFrom0 = true;
    }) << passage(30005, 1, Vek3Enum::QSTOP) << computed << 0u << "line_swimming_lane_4";
    // The same bib without bib numbers is taken whole as the lane, so counting from 0 gives 30005
    // - 1 = 30004.
    QTest::newRow("swimming bib 30005 as a lane, lanes from 0")
        << RaceSetup([](RaceState &state) { state.swimming().isLaneNumberFrom0 = true; })
        << passage(30005, 1, Vek3Enum::QSTOP) << computed << 0u << "line_swimming_lane_30004";
    // The aux value 5 gives lane 4 after counting from 0. Bib 7 would have given 6, so the golden
    // shows which of the two values is used.
    QTest::newRow("swimming Aux lane") << RaceSetup([](RaceState &state) { state.swimming().isLaneNumberFrom0 = true; })
                                       << withAux(passage(7, 1, Vek3Enum::QSTOP), 5) << computed << 0u
                                       << "line_swimming_lane_4";
    QTest::newRow("isPrintCrono off") << RaceSetup([](RaceState &state) { state.printer.isPrintCrono = false; })
                                      << annulledStop() << computed << 0u << "nothing";
    // Option 1 makes the line appear although isPrintCrono is off. Code 1 is AN in the table of
    // tablesInBothForms, so the line can share the golden of the first row, where the code is
    // computed.
    QTest::newRow("isPrintCrono off, option 1")
        << RaceSetup([](RaceState &state) { state.printer.isPrintCrono = false; }) << annulledStop() << 1 << 1u
        << "line_annulled_stop";
    // The date format is set on the application, not through the RaceState. Day 25 cannot be a
    // month, so day and month in the wrong order would be plain to see.
    QTest::newRow("options 3, month first")
        << RaceSetup([](RaceState &) { applicationPointer->setDateFormat(Vek3Enum::DATE_FORMAT_MM_DD_YYYY); })
        << withTicks(passage(12, 1, Vek3Enum::QSTOP), CHRISTMAS_2024 + TEN_FIFTEEN) << 0 << 3u << "line_with_date";
    QTest::newRow("manual form") << RaceSetup(nothing) << withPhysical(passage(3, 1, Vek3Enum::QMANUAL), KEYBOARD_START)
                                 << 0 << 1u << "line_manual";
    QTest::newRow("vintage-car form, tube 2") << RaceSetup([](RaceState &state) { state.vintageCarsPcOnline(); })
                                              << passage(15, 1, 2) << computed << 0u << "line_vintage_tube";
    QTest::newRow("vintage-car form, annulled manual 1")
        << RaceSetup([](RaceState &state) { state.vintageCarsPcOnline(); }) << passage(15, 1, 1, ANN_FLAG) << computed
        << 0u << "line_vintage_annulled";
    QTest::newRow("aux channel word: AUX")
        << RaceSetup(nothing) << passage(8, 1, Vek3Enum::QAUX) << computed << 0u << "line_aux";
}

void TestTimingLines::printsTheGolden()
{
    QFETCH(RaceSetup, setup);
    QFETCH(EventSpec, event);
    QFETCH(int, code);
    QFETCH(uint, options);
    QFETCH(QString, golden);

    // The order matters: the state comes first so that the setup has something to change, and the
    // recorder must exist before printEvent so that it catches the pieces.
    RaceState state(*m_race->race(), printer());
    setup(state);
    PieceRecorder recorder(printer());
    // The cast to boost::optional<uint> gives both branches of the conditional a common type;
    // boost::none converts to it.
    printer().printEvent(event.make(), code < 0 ? boost::none : boost::optional<uint>(uint(code)), options);

    // An empty answer means that the pieces equal the golden; otherwise the text describes the
    // difference and becomes the failure message.
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestTimingLines::tablesInBothForms()
{
    RaceState state(*m_race->race(), printer());
    Printer &p = printer();
    const QStringList longCodes = {"TD", "AN", "NS", "NF", "SU", "CC", "SK", "SL",
                                   "DQ", "CN", "AS", "TG", "FO", "St", "MG", ""};
    // Short codes are not unique: S stands for codes 6, 7 and 13, and F for 3 and 12. The position
    // in the list, not the letter, identifies the code.
    const QStringList shortCodes = {"C", "A", "P", "F", "O", "K", "S", "S", "Q", "N", "U", "G", "F", "S", "M", ""};
    for (uint code = 0; code < 16; ++code) {
        // The lookup reads the form from the printer, so the flag is set before each call.
        p.isReducedPrintout = false;
        QCOMPARE(p.eventCodeText(code), longCodes.at(int(code)));
        p.isReducedPrintout = true;
        QCOMPARE(p.eventCodeText(code), shortCodes.at(int(code)));
    }

    struct Channel {
        uint channel;
        qint64 flags;
        const char *longWord;
        const char *shortWord;
    };
    // A flag takes precedence over the channel: QSTOP with NA_FLAG reads DNF, not STOP. Lap
    // channels carry their number, and the two places of the short form hold "L3" for channel 3
    // but only "L " for channel 12.
    const Channel channels[] = {
        {Vek3Enum::QSTOP, NA_FLAG, "DNF  ", "NF"},
        {Vek3Enum::QSTART, NP_FLAG, "DNS  ", "NS"},
        {Vek3Enum::QSTART, 0, "START", "ST"},
        {65521, 0, "MISSG", "MG"},
        {Vek3Enum::QMANUAL, 0, "MANU ", "MN"},
        {Vek3Enum::QLAP_GENERIC, 0, "L GEN", "LG"},
        {Vek3Enum::QNO_LOGICAL_CHANNEL, 0, "     ", "  "},
        {Vek3Enum::QNOT_ASSIGNED, 0, "     ", "  "},
        {Vek3Enum::QSTOP, 0, "STOP ", "SP"},
        {Vek3Enum::QAUX, 0, "AUX  ", "AX"},
        {3, 0, "L 3", "L3"},
        {12, 0, "L 12", "L "},
        // Only the low 32 bits count.
        {uint(Vek3Enum::QSTOP), qint64(1) << 40, "STOP ", "SP"},
    };
    for (const Channel &c : channels) {
        p.isReducedPrintout = false;
        QCOMPARE(p.eventChannelName(c.channel, c.flags), QLatin1String(c.longWord));
        p.isReducedPrintout = true;
        QCOMPARE(p.eventChannelName(c.channel, c.flags), QLatin1String(c.shortWord));
    }
    // A group-start race's start channel; show jumping shows the channel.
    p.isReducedPrintout = false;
    // In the table above the same channel and flag gave "DNS  "; here only the program type has
    // changed. The long form had to be set again because the loop ends in the reduced one.
    state.race.setProgramType(RunningRace::GROUP_START);
    QCOMPARE(p.eventChannelName(Vek3Enum::QSTART, NP_FLAG), QStringLiteral("DNS G"));
    state.race.setProgramType(RunningRace::SHOW_JUMPING);
    QCOMPARE(p.eventChannelName(Vek3Enum::QSTART, NP_FLAG), QStringLiteral("START"));
    QCOMPARE(p.eventChannelName(Vek3Enum::QSTOP, NA_FLAG), QStringLiteral("STOP "));
}

// Checks that each word is looked up with its exact disambiguation, since the translator answers
// for no other pair.
void TestTimingLines::translatorFindsEveryWord()
{
    RaceState state(*m_race->race(), printer());
    Printer &p = printer();
    KeyedTranslator translator;
    // The index is the event code, so the order must stay that of longCodes in tablesInBothForms:
    // TD is 0 and MG is 14.
    const char *const codeComments[][2] = {
        {"TD", "2 LETTERS Time of day"},  {"AN", "2 LETTERS Annulled"},
        {"NS", "2 LETTERS Not started"},  {"NF", "2 LETTERS Not finish"},
        {"SU", "2 LETTERS Substitute"},   {"CC", "2 LETTERS Chrono correction"},
        {"SK", "2 LETTERS Skipped"},      {"SL", "2 LETTERS Skipped Lap"},
        {"DQ", "2 LETTERS Disqualified"}, {"CN", "2 LETTERS Chrono without number"},
        {"AS", "2 LETTERS Autostart"},    {"TG", "2 LETTERS Group start"},
        {"FO", "2 LETTERS Forerunner"},   {"St", "2 LETTERS Swimming start"},
        {"MG", "2 LETTERS Missed gate"},
    };
    for (const auto &pair : codeComments)
        translator.add(pair[0], pair[1]);
    struct Word {
        uint channel;
        qint64 flags;
        const char *longWord;
        const char *longComment;
        const char *shortWord;
        const char *shortComment;
    };
    // The comments are lookup keys, not prose, and have to match the printer's wording to the
    // letter. DNS is asked for on the stop channel here, on the start channel in the other table:
    // the flag decides.
    const Word words[] = {
        {Vek3Enum::QSTOP, NA_FLAG, "DNF  ", "5 LETTERS DID NOT FINISH", "NF", "2 LETTERS DID NOT FINISH"},
        {Vek3Enum::QSTOP, NP_FLAG, "DNS  ", "5 LETTERS DID NOT STARTED", "NS", "2 LETTERS DID NOT STARTED"},
        {Vek3Enum::QSTART, 0, "START", "5 LETTERS START", "ST", "2 LETTERS START"},
        {65521, 0, "MISSG", "5 LETTERS MISSED GATE", "MG", "2 LETTERS MISSED GATE"},
        {Vek3Enum::QMANUAL, 0, "MANU ", "5 LETTERS MANUAL", "MN", "2 LETTERS MANUAL"},
        {Vek3Enum::QLAP_GENERIC, 0, "L GEN", "5 LETTERS LAP GENERIC", "LG", "2 LETTERS LAP GENERIC"},
        {Vek3Enum::QSTOP, 0, "STOP ", "5 LETTERS STOP", "SP", "2 LETTERS STOP"},
        {Vek3Enum::QAUX, 0, "AUX  ", "5 LETTERS AUX", "AX", "2 LETTERS AUX"},
    };
    for (const Word &w : words) {
        translator.add(w.longWord, w.longComment);
        translator.add(w.shortWord, w.shortComment);
    }
    translator.add("DNS G", "5 LETTERS DID NOT STARTED GROUP");
    translator.add("L", "LAP");
    // Installed after the last pair is added and before the first word is asked for.
    QVERIFY(QCoreApplication::installTranslator(&translator));

    p.isReducedPrintout = false;
    for (uint code = 0; code < std::size(codeComments); ++code)
        QCOMPARE(p.eventCodeText(code), keyed(codeComments[code][0], codeComments[code][1]));
    for (const Word &w : words) {
        p.isReducedPrintout = false;
        QCOMPARE(p.eventChannelName(w.channel, w.flags), keyed(w.longWord, w.longComment));
        p.isReducedPrintout = true;
        QCOMPARE(p.eventChannelName(w.channel, w.flags), keyed(w.shortWord, w.shortComment));
    }
    p.isReducedPrintout = false;
    // Only the letter is translated; the space and the lap number are appended afterwards, so
    // channel 7 reads "<L|LAP> 7".
    QCOMPARE(p.eventChannelName(7, 0), keyed("L", "LAP") + QStringLiteral(" 7"));
    state.race.setProgramType(RunningRace::GROUP_START);
    QCOMPARE(p.eventChannelName(Vek3Enum::QSTART, NP_FLAG), keyed("DNS G", "5 LETTERS DID NOT STARTED GROUP"));
    // The translator is a local object and must not stay installed for later tests. When a check
    // fails and returns early, the QTranslator destructor removes it instead.
    QCoreApplication::removeTranslator(&translator);
}

// The recorder listens to the same unbound printer, so an empty list means that printEvent
// returned without printing and without needing a race.
void TestTimingLines::printsNothingWithoutRace()
{
    Printer unbound;
    PieceRecorder recorder(unbound);
    unbound.printEvent(annulledStop().make());
    QVERIFY(recorder.pieces().isEmpty());
}

// An explicit instantiation also instantiates the template's static members, which merely naming
// the type would not do.
template struct DravoTest::Registration<TestTimingLines>;

#include "tst_timinglines.moc"
