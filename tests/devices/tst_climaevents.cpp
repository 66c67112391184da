// The climate values in the Extra text of stored events and how every reader
// reads them back; the race's choice to print them; and the climate
// printouts against the printer's goldens (tests/printouts/golden/).

#include "testmain.h"

#include "appfixture.h"
#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "devices/clima.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr qint64 SECOND = Clima::TICKS_PER_SECOND;
constexpr int STOP = Vek3Enum::QSTOP;
// Stands for an absent Extra (or, in parseEventExtra, a null event).
const QString NONE = QStringLiteral("<none>");
// An event can be missing, lack an Extra, or have an empty one. The sentinel texts keep these
// three cases apart in a QString column, where "" already means a present but empty Extra.
const QString NULL_EVENT = QStringLiteral("<null event>");

qint64 t0()
{
    return DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 30)));
}

// The weather the probe reports in the rows that have averages; no snow.
ClimaSample weather(qint64 ticks)
{
    // These values reappear in the expected JSON and in the printed line checked for bib 41, so a
    // change here has to be made there too. Leaving out the snow lets tests show what happens to
    // an average that is absent.
    ClimaSample sample;
    sample.windDirection = 180;
    sample.windSpeed = 3.3f;
    sample.pressure = 1013;
    sample.humidity = 55;
    sample.temperature = 12.3f;
    sample.dewpoint = 4.6f;
    sample.ticks = ticks;
    return sample;
}

EventPtr eventWithExtra(const QString &extra)
{
    // The channel is set to STOP whatever the caller tests. An event built from NONE keeps its
    // Extra unset, while "" is set as an empty text.
    const EventPtr event = EventPtr::create(QStringLiteral("e"));
    event->setLogicalChannel(STOP);
    if (extra != NONE)
        event->setExtra(boost::optional<QString>(extra));
    return event;
}

QString floatText(const boost::optional<float> &value)
{
    // Nine significant digits are enough to tell any two floats apart, so 3.3f shows as 3.29999995
    // and a value kept as the double 3.3 would be noticed. A value that was not set shows as "-",
    // distinct from 0.
    return value ? QString::number(double(*value), 'g', 9) : QStringLiteral("-");
}

QString intText(const boost::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// The seven values in table order.
QString describe(const Clima::Readings &r)
{
    // One text for the whole record lets a single comparison show which outputs were set and which
    // were left alone.
    return QStringList{intText(r.windDirection), floatText(r.windSpeed), intText(r.pressure), intText(r.humidity),
                       floatText(r.temperature), floatText(r.dewpoint), floatText(r.snowTemperature)}
        .join(QLatin1Char(' '));
}

// Empty when the JSON objects agree: the float keys as floats (the stored
// average is a float widened to double), the others exactly.
QString objectMismatch(const QString &actual, const QString &expected)
{
    const QJsonObject a = JsonText::read(actual.toUtf8()).object();
    const QJsonObject e = JsonText::read(expected.toUtf8()).object();
    // QJsonObject returns its keys sorted, so the order in the text does not matter. Comparing the
    // lists first also catches a key that is missing on one side, which the loop below would not
    // see if it were missing from the actual text.
    if (a.keys() != e.keys())
        return QStringLiteral("keys %1 != %2").arg(a.keys().join(QLatin1Char(',')), e.keys().join(QLatin1Char(',')));
    const QStringList floats{"WindSpeed", "Temperature", "Dewpoint", "SnowTemperature"};
    for (const QString &key : a.keys()) {
        const bool same = floats.contains(key) ? float(a.value(key).toDouble()) == float(e.value(key).toDouble())
                                               : a.value(key).toVariant() == e.value(key).toVariant();
        if (!same)
            return QStringLiteral("%1: %2 != %3").arg(key, actual, expected);
    }
    return QString();
}

// Translations of the climate labels, as a translation file would give them.
class LabelTranslator : public QTranslator
{
public:
    explicit LabelTranslator(const QVariantMap &labels) : m_labels(labels) {}
    // The base class judges by the translation data it has loaded, and this translator loads none;
    // its labels live in the map.
    bool isEmpty() const override { return m_labels.isEmpty(); }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        // A null string tells Qt that there is no translation here, and the lookup goes on to
        // other translators and finally to the source text. Strings of other classes therefore
        // print unchanged.
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "Wenlo::Vek3::UI::Clima") != 0)
            return QString();
        // A label missing from the map yields an invalid QVariant, whose text is null too, so it
        // also falls back to the source text.
        return m_labels.value(QString::fromUtf8(source)).toString();
    }

private:
    QVariantMap m_labels;
};

QString goldenFolder()
{
    // QFINDTESTDATA resolves the path relative to places such as the source file's folder, and
    // gives an empty string when it finds nothing.
    return QFINDTESTDATA("../printouts/golden");
}

} // namespace

// The tests share one open race, one clock and the application's own Clima. They stay apart by
// using different bibs and by letting the samples go stale before each test, and a setting changed
// on the shared Clima has to be put back or set again in init().
class TestClimaEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storedEventsGetTheAverages_data();
    void storedEventsGetTheAverages();
    void parseEventExtra_data();
    void parseEventExtra();
    void climaDataOfABib();
    void printsTheStopOfABibWithoutItsEvent();
    void raceParameterSetsPrintingWithoutASignal();

private:
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    Clima &clima() { return *m_open->app().clima(); }
    // Empties both probe lists: their samples go stale.
    void forgetSamples();

    // Declared before the race so that it is destroyed after it, the order cleanupTestCase() also
    // follows.
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // Raised for each row of storedEventsGetTheAverages(), whose eight rows use bibs 1 to 8. The
    // other tests use 31, 41 and 42, so their events do not meet.
    int m_bib = 0;
};

void TestClimaEvents::initTestCase()
{
    m_clock = std::make_unique<SteppedTickClock>(t0());
    m_open = std::make_unique<RaceTest::OpenRace>();
    clima().setIsUsingClimaProbe(true);
}

void TestClimaEvents::init()
{
    // climaDataOfABib() leaves the probe off. It has to be on before forgetSamples(), whose
    // periodicUpdate() would otherwise leave the samples in place.
    clima().setIsUsingClimaProbe(true);
    forgetSamples();
}

void TestClimaEvents::cleanupTestCase()
{
    m_open.reset();
    m_clock.reset();
}

void TestClimaEvents::forgetSamples()
{
    // Samples exactly 5 s old still count, so 6 s is clearly past the limit. The clock is not set
    // back, and later tests run on from the advanced time.
    m_clock->advance(6 * SECOND);
    clima().periodicUpdate();
    QVERIFY(!clima().averages().any());
}

void TestClimaEvents::storedEventsGetTheAverages_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("averages");
    QTest::addColumn<QString>("stored");

    // Left without its closing brace so that rows can append further keys or just close it.
    const QString six = QStringLiteral(
        R"({"WindDirection":180,"WindSpeed":3.3,"Pressure":1013,"Humidity":55,"Temperature":12.3,"Dewpoint":4.6)");
    // The averages exist in this row and the next, yet a start and a lap keep their Extra as
    // given. Only the stop channel is merged into.
    QTest::newRow("start untouched") << 0 << R"({"Note":"x"})" << true << R"({"Note":"x"})";
    QTest::newRow("lap untouched") << 1 << NONE << true << NONE;
    // Even with nothing to merge, a stop ends up with an empty JSON object instead of an absent or
    // empty Extra.
    QTest::newRow("stop without Extra or averages") << STOP << NONE << false << "{}";
    QTest::newRow("stop with empty Extra, no averages") << STOP << "" << false << "{}";
    QTest::newRow("stop gets the averages") << STOP << NONE << true << six + "}";
    // 2^53 + 1 as a foreign key: kept digit for digit.
    QTest::newRow("foreign keys kept, climate keys overwritten, absent average keeps its key")
        << STOP << R"({"Note":"x","Flag":9007199254740993,"Temperature":-20,"SnowTemperature":-7.5})" << true
        << six + R"(,"Note":"x","Flag":9007199254740993,"SnowTemperature":-7.5})";
    // Valid JSON, but an array has no keys to merge into, so its content is dropped like that of
    // the unreadable text below.
    QTest::newRow("not an object is replaced") << STOP << "[1,2]" << true << six + "}";
    QTest::newRow("not JSON is replaced") << STOP << "temperature 12" << true << six + "}";
}

void TestClimaEvents::storedEventsGetTheAverages()
{
    QFETCH(int, channel);
    QFETCH(QString, extra);
    QFETCH(bool, averages);
    QFETCH(QString, stored);

    // init() runs before each data row and has emptied the lists, so a row with false really has
    // no averages.
    if (averages)
        clima().addClimaData(weather(m_clock->now()));
    const qint64 flags = channel == 0 ? START_BIT_FLAG : channel == STOP ? STOP_BIT_FLAG : LAP_BIT_FLAG;
    EventPtr event;
    // The new bib keeps a row's event apart from those stored by earlier rows in the same race.
    // The Extra is passed as boost::none for NONE, not as an empty text.
    events().store(event, QVariant(), ++m_bib, 1, channel, channel == STOP ? 2 : channel + 1, m_clock->now(),
                   boost::none, boost::none, boost::none, boost::none, boost::none, flags,
                   extra == NONE ? boost::none : boost::optional<QString>(extra));
    QVERIFY(event);
    const boost::optional<QString> text = event->getExtra();
    if (stored == NONE) {
        QVERIFY(!text);
    } else if (channel != STOP || stored == QLatin1String("{}")) {
        // Untouched texts and "{}" can be compared character for character. Merged objects go
        // through objectMismatch(), because the widened floats are not spelled like the table's
        // decimals.
        QCOMPARE(text.value_or(NONE), stored);
    } else {
        QVERIFY(text);
        const QString mismatch = objectMismatch(*text, stored);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Compact, as the race file keeps it.
        QVERIFY(!text->contains(QLatin1Char(' ')));
    }
}

void TestClimaEvents::parseEventExtra_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("values"); // the outputs, pressure set to 999 before

    // With no event, no Extra or an empty one the result is false and the outputs are not touched,
    // not even cleared: 999 survives.
    QTest::newRow("null event") << NULL_EVENT << false << "- - 999 - - - -";
    QTest::newRow("no Extra") << NONE << false << "- - 999 - - - -";
    QTest::newRow("empty Extra") << "" << false << "- - 999 - - - -";
    // The result is true as soon as there is some text, even if it cannot be read. A caller must
    // look at the readings, not at the result, to learn whether values were found.
    QTest::newRow("not JSON: no keys") << "wind 12" << true << "- - 999 - - - -";
    QTest::newRow("all seven, floats as their floats")
        << R"({"WindDirection":180,"WindSpeed":3.3,"Pressure":1013,"Humidity":55,"Temperature":-2.5,)"
           R"("Dewpoint":1.3,"SnowTemperature":-7})"
        << true << "180 3.29999995 1013 55 -2.5 1.29999995 -7";
    // QJsonValue::toInt() returns its default for a number that is not whole, so 12.5 becomes 0,
    // not 12.
    QTest::newRow("a direction that is not whole reads 0") << R"({"WindDirection":12.5})" << true
                                                           << "0 - 999 - - - -";
    // A key that is present with an unusable value overwrites its output, so the pressure goes
    // from 999 to 0. A missing key, as in the next row, leaves the 999.
    QTest::newRow("strings read 0") << R"({"WindDirection":"N","Temperature":"warm","Pressure":"high"})" << true
                                    << "0 - 0 - 0 - -";
    QTest::newRow("missing keys leave their outputs") << R"({"Humidity":40,"Other":1})" << true
                                                      << "- - 999 40 - - -";
}

void TestClimaEvents::parseEventExtra()
{
    QFETCH(QString, extra);
    QFETCH(bool, result);
    QFETCH(QString, values);

    Clima::Readings readings;
    // A value no row supplies, set beforehand so that an output left alone can be told from one
    // that was reset.
    readings.pressure = 999;
    const EventPtr event = extra == NULL_EVENT ? EventPtr() : eventWithExtra(extra);
    QCOMPARE(Clima::parseEventExtra(event, readings), result);
    QCOMPARE(describe(readings), values);
}

void TestClimaEvents::climaDataOfABib()
{
    // Stored values must be readable with the probe off, since they belong to the event and not to
    // the current averages.
    clima().setIsUsingClimaProbe(false);
    EventPtr event;
    events().store(event, QVariant(), 31, 1, STOP, 2, m_clock->now(), boost::none, boost::none, boost::none,
                   boost::none, boost::none, STOP_BIT_FLAG,
                   QStringLiteral(R"({"Temperature":-2.5,"SnowTemperature":-7})"));
    QVERIFY(event);

    Clima::Readings readings;
    QVERIFY(Clima::getClimaData(31, 1, STOP, readings));
    QCOMPARE(describe(readings), QStringLiteral("- - - - -2.5 - -7"));
    // Each pair misses the stored stop differently: another second number, bib 0, and a second
    // number of 0. The lookup then fails and leaves the readings empty.
    for (const auto &key : {std::make_pair(31, 2), std::make_pair(0, 1), std::make_pair(31, 0)}) {
        Clima::Readings none;
        QVERIFY(!Clima::getClimaData(key.first, key.second, STOP, none));
        QVERIFY(!none.any());
    }
}

void TestClimaEvents::printsTheStopOfABibWithoutItsEvent()
{
    EventPtr event;
    clima().addClimaData(weather(m_clock->now()));
    events().store(event, QVariant(), 41, 1, STOP, 2, m_clock->now(), boost::none, boost::none, boost::none,
                   boost::none, boost::none, STOP_BIT_FLAG);
    QVERIFY(event);
    const bool printing = clima().getIsPrintClimaEnabled();
    // Assigned directly instead of through the setter, which would also signal and store the
    // setting. The old value is put back below because the Clima is shared.
    clima().isPrintClimaEnabled = true;
    PrintoutsTest::PieceRecorder recorder(*m_open->app().printer());
    // The null event makes printClimaData() look up the stop from its bib and the following
    // numbers. The two calls after it find no stop and must add no piece, not even a blank line.
    clima().printClimaData(41, 1, STOP, EventPtr());
    clima().printClimaData(42, 1, STOP, EventPtr()); // no such stop
    clima().printClimaData(0, 1, STOP, EventPtr());
    clima().isPrintClimaEnabled = printing;
    // The blank line and the six weather lines of bib 41.
    QCOMPARE(recorder.pieces().size(), 7);
    // Index 0 is the blank line, so the temperature comes first among the weather lines, with its
    // plus sign written out.
    QCOMPARE(recorder.pieces().at(1), PrintoutsTest::goldenLine(QStringLiteral("Air temp. = +12.3°C\r\n"), false));
}

void TestClimaEvents::raceParameterSetsPrintingWithoutASignal()
{
    QSignalSpy changed(&clima(), &Clima::isPrintClimaEnabledChanged);
    for (const bool value : {true, false}) {
        // Starts from the opposite value, so the check fails if loading the race leaves the
        // setting alone.
        clima().isPrintClimaEnabled = !value;
        race().saveValue(QStringLiteral("IsPrintClimaEnabled"), value ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(race().loadRaceParameters());
        QCOMPARE(clima().getIsPrintClimaEnabled(), value);
    }
    // The race's choice is taken over silently and, as the next check shows, does not reach the
    // stored application settings.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!AppTest::storedValue(QStringLiteral("IsPrintClimaEnabled")).isValid());

    clima().isPrintClimaEnabled = true;
    // The other direction: the current choice is written into the race, where it reads back as "1"
    // and not as "true".
    race().saveClimaParameters();
    QCOMPARE(race().loadValue(m_open->idRace(), QStringLiteral("IsPrintClimaEnabled")).toString(), QStringLiteral("1"));
}

// --- the printouts

class TestClimaPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void linesUnderAStop_data();
    void linesUnderAStop();
    void climaticBlock();
    void fitToWidth_data();
    void fitToWidth();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestClimaPrint::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    // Set explicitly so that a date in a printout does not depend on the application's default
    // format.
    m_fixture->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
}

void TestClimaPrint::cleanupTestCase()
{
    m_fixture.reset();
}

void TestClimaPrint::linesUnderAStop_data()
{
    QTest::addColumn<bool>("probe");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QVariantMap>("labels");
    QTest::addColumn<QString>("golden");

    const QString seven = QStringLiteral(R"({"WindDirection":180,"WindSpeed":3.3,"Pressure":1013,"Humidity":55,)"
                                         R"("Temperature":12.3,"Dewpoint":4.6,"SnowTemperature":-3.5})");
    QTest::newRow("seven lines, pressure widening its field")
        << true << true << STOP << seven << QVariantMap() << "clima_lines";
    // The label field is ten characters wide. "Lufttemperaturen" has sixteen, so it prints as
    // "Lufttempe.", nine characters and the stop.
    QTest::newRow("a long label cut to nine characters and a stop")
        << true << true << STOP << R"({"Temperature":-0.4})"
        << QVariantMap{{"Air temp.", "Lufttemperaturen"}} << "clima_label_cut";
    QTest::newRow("a percent in a label prints as it reads")
        << true << true << STOP << R"({"Humidity":7})" << QVariantMap{{"Humidity", "Feuchte %"}}
        << "clima_label_percent";
    // This row and the three after it each break one condition for printing: probe on, printing
    // on, the stop channel, and at least one climate key in the Extra.
    QTest::newRow("probe off") << false << true << STOP << seven << QVariantMap() << "nothing";
    QTest::newRow("printing off") << true << false << STOP << seven << QVariantMap() << "nothing";
    // The event itself still has the STOP channel from eventWithExtra(). It is the channel passed
    // to printClimaData() that decides.
    QTest::newRow("not a stop") << true << true << 1 << seven << QVariantMap() << "nothing";
    QTest::newRow("no climate keys") << true << true << STOP << R"({"Note":"x"})" << QVariantMap() << "nothing";
}

void TestClimaPrint::linesUnderAStop()
{
    QFETCH(bool, probe);
    QFETCH(bool, printing);
    QFETCH(int, channel);
    QFETCH(QString, extra);
    QFETCH(QVariantMap, labels);
    QFETCH(QString, golden);

    // A separate Clima for each row, so the two settings are known and the application's own
    // object is left alone.
    Clima clima;
    clima.setIsUsingClimaProbe(probe);
    clima.setIsPrintClimaEnabled(printing);
    LabelTranslator translator(labels);
    // The labels are translated when the lines are printed, so the translator has to be installed
    // before printClimaData(). It is removed right after, before the local object goes out of
    // scope; removing one that was not installed does no harm.
    if (!labels.isEmpty())
        QCoreApplication::installTranslator(&translator);
    PrintoutsTest::PieceRecorder recorder(*m_fixture->app().printer());
    // No stop of bib 7 is stored in this test; the lines come from the event passed in.
    clima.printClimaData(7, 1, channel, eventWithExtra(extra));
    QCoreApplication::removeTranslator(&translator);
    const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), golden, goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestClimaPrint::climaticBlock()
{
    SteppedTickClock clock(t0());
    Clima clima;
    clima.setIsUsingClimaProbe(true);
    clima.setRepeatitionTimeClima(5);
    PrintoutsTest::PieceRecorder recorder(*m_fixture->app().printer());
    clima.addClimaData(weather(clock.now()));
    clima.addSnowTemperature(-3.5f);
    // The first update with data starts the schedule at 09:41:30 and prints nothing, so the block
    // is due at 09:41:35.
    clima.periodicUpdate();
    clock.advance(4 * SECOND);
    clima.addClimaData(weather(clock.now()));
    clima.periodicUpdate();
    // Four seconds into a period of five, the second update must still be silent.
    QVERIFY(recorder.pieces().isEmpty());
    clock.advance(SECOND);
    clima.periodicUpdate(); // 09:41:35
    const QString mismatch = PrintoutsTest::goldenMismatch(recorder.pieces(), QStringLiteral("clima_block"),
                                                           goldenFolder());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestClimaPrint::fitToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("fitted");

    // Eight characters and two spaces make up the width of ten.
    QTest::newRow("padded") << "Humidity" << 10 << "Humidity  ";
    QTest::newRow("exact") << "Air temp.!" << 10 << "Air temp.!";
    // Eleven characters for a width of ten: the first nine are kept and a stop takes the tenth
    // place, marking the cut.
    QTest::newRow("one over") << "Temperature" << 10 << "Temperatu.";
    QTest::newRow("empty, ten spaces") << "" << 10 << "          ";
    // The padding is capped at ten spaces, so the result is shorter than the width asked for when
    // more would be needed. A caller cannot rely on getting fourteen characters here.
    QTest::newRow("at most ten spaces") << "" << 14 << "          ";
}

void TestClimaPrint::fitToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, fitted);
    QCOMPARE(Clima::fitToWidth(text, width), fitted);
}

template struct DravoTest::Registration<TestClimaEvents>;
template struct DravoTest::Registration<TestClimaPrint>;

#include "tst_climaevents.moc"
