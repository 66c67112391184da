// Typed and received times and dates into ticks, the input masks and checks,
// and rounding and comparison without an open race. The application is
// there for its date format; no race is open. Expected values are the
// examples of the parsing description and the calendar (QDate), never
// captured output.

#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"

#include <QDate>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::Vek3Enum;

using OptionalTicks = boost::optional<qint64>;

namespace {

// Midnight of a calendar day as ticks since 1970. daysTo() returns 0 for an invalid date, which
// would look like the epoch, so the tests ask isValid() first.
qint64 dayTicks(const QDate &date)
{
    return QDate(1970, 1, 1).daysTo(date) * DateTime::QH24;
}

// Builds a time of day from its fields, independent of the parsers. 12:34:56.1234 is 45296 s, so
// 452961234 ten-thousandths, times 5 ticks each: 2264806170. The cast of the hours carries the
// whole sum into 64 bits; late hours exceed 32 bits once multiplied by 5.
qint64 clock(int hours, int minutes, int seconds, int tenThousandths = 0)
{
    return ((qint64(hours) * 3600 + minutes * 60 + seconds) * 10000 + tenThousandths) * DateTime::QDMIL1;
}

} // namespace

// QtTest calls initTestCase() once before the tables and tests, init() before each single row, and
// cleanupTestCase() at the end. The date format in the application is the one state the tests
// share: some set it, and init() puts it back.
class TestTimeParsing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void typedTimes_data();
    void typedTimes();
    void typedDates_data();
    void typedDates();
    void timeAndDateReplaceParts_data();
    void timeAndDateReplaceParts();
    void serialTimes_data();
    void serialTimes();
    void serialDates_data();
    void serialDates();
    void masks_data();
    void masks();
    void checks();
    void roundsByThreshold_data();
    void roundsByThreshold();
    void roundingLeavesUnsetAndNoRaceAlone();
    void compares_data();
    void compares();

private:
    // A pointer, because the fixture must not come to life with the test object but in
    // initTestCase(), and must be gone after cleanupTestCase().
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestTimeParsing::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
}

void TestTimeParsing::cleanupTestCase()
{
    m_fixture.reset();
}

// typedDates(), serialDates(), masks() and checks() change the format. Without this reset, a later
// test that relies on day first, such as timeAndDateReplaceParts(), would read its dates by
// whatever format was set last.
void TestTimeParsing::init()
{
    m_fixture->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
}

// The ticks column also holds for rows that do not parse: it is what the parser leaves behind
// then, mostly 0, but in the seconds layout possibly the whole seconds.
void TestTimeParsing::typedTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onlySeconds");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<qlonglong>("ticks");
    // Fixed clock layout.
    QTest::newRow("12:34:56.78") << "12:34:56.78" << false << true << 2264839000LL;
    // Expected value from clock(), while the row above has a literal number; that ties clock() and
    // the tick unit to a value worked out apart from it.
    QTest::newRow("12:34:56") << "12:34:56" << false << true << qlonglong(clock(12, 34, 56));
    QTest::newRow("fifth decimal dropped") << "12:34:56.12345" << false << true << qlonglong(clock(12, 34, 56, 1234));
    // The test passes '.' as the decimal point, and the comma is taken all the same.
    QTest::newRow("decimal comma") << "12:34:56,5" << false << true << qlonglong(clock(12, 34, 56, 5000));
    // Likewise for the field separator: ':' is passed, dots are accepted in the fixed layout.
    QTest::newRow("dots between the fields") << "12.34.56.7" << false << true << qlonglong(clock(12, 34, 56, 7000));
    QTest::newRow("blanks read as zeros") << " 1:02:03" << false << true << 186150000LL;
    QTest::newRow("hour 24") << "24:00:00" << false << false << 0LL;
    QTest::newRow("minute 60") << "00:60:00" << false << false << 0LL;
    // The fields convert with their sign: an hour before zero.
    QTest::newRow("a negative hour") << "-1:02:03" << false << true << -173850000LL;
    // The sign belongs to the hour alone. In the row above, -1:02:03 is -180000000 for the hour
    // plus 6150000 for 2:03, which gives -173850000; here nothing is added.
    QTest::newRow("-1:00:00") << "-1:00:00" << false << true << -180000000LL;
    // Free clock layout, read from the right.
    QTest::newRow("1:02:03") << "1:02:03" << false << true << 186150000LL;
    // Read from the right, the last field is seconds: 5 min 12 s are 312 s, times 50000.
    QTest::newRow("5:12") << "5:12" << false << true << 15600000LL;
    // The leading 5 is lost and 12 s remain, 600000 ticks. The text counts as parsed nonetheless.
    QTest::newRow("512: position 0 not examined") << "512" << false << true << 600000LL;
    QTest::newRow("12.5") << "12.5" << false << true << 625000LL;
    QTest::newRow("1:02.5") << "1:02.5" << false << true << qlonglong(clock(0, 1, 2, 5000));
    // A separator that does not match fails the text and leaves 0, not the seconds read up to
    // there.
    QTest::newRow("1;02 with ':'") << "1;02" << false << false << 0LL;
    QTest::newRow("an empty mask") << "__:__:__.____" << false << false << 0LL;
    QTest::newRow("a half-filled mask") << "12:3_:__.____" << false << false << 0LL;
    QTest::newRow("empty") << "" << false << false << 0LL;
    QTest::newRow("letters") << "1a:02" << false << false << 0LL;
    // Seconds layout: whole seconds stay behind when the decimals fail.
    QTest::newRow("5.3 s") << "5.3" << true << true << 265000LL;
    // 5 s are 250000 ticks and 1234 ten-thousandths are 6170 more.
    QTest::newRow("5.1234 s") << "5.1234" << true << true << 256170LL;
    QTest::newRow("5,5 s") << "5,5" << true << true << 275000LL;
    // The seconds layout demands decimals. The call fails, yet 250000 ticks are left in the
    // result, so a caller has to look at the return value and not at the ticks.
    QTest::newRow("5 s without decimals") << "5" << true << false << 250000LL;
    QTest::newRow("five decimals") << "5.12345" << true << false << 250000LL;
    QTest::newRow("no whole seconds") << ".5" << true << false << 0LL;
    // 2147483648 is 2^31, one more than a signed 32-bit number holds; the whole seconds fail as
    // well and 0 is left.
    QTest::newRow("beyond 32 bits") << "2147483648.0" << true << false << 0LL;
}

// Sends one text through the four entrances and checks that they agree on it.
void TestTimeParsing::typedTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, onlySeconds);
    QFETCH(bool, parses);
    QFETCH(qlonglong, ticks);
    // Starts at -1, a value that no row expects, so a parser that does not write its result on
    // failure is noticed.
    qint64 out = -1;
    QCOMPARE(DateTime::stringToTimeWithPoint(text, &out, onlySeconds, ':', '.'), parses);
    QCOMPARE(out, ticks);
    QCOMPARE(DateTime::checkTime(text, onlySeconds), parses);
    // This version returns ticks without a word on success: for "5" in seconds it gives 250000
    // although checkTime() says no. The optional version below gives an unset value in that case.
    QCOMPARE(DateTime::stringToTimeWithPointQML(text, onlySeconds), ticks);
    QCOMPARE(DateTime::stringToOptionalTime(text, onlySeconds, ':', '.'),
             parses ? OptionalTicks(ticks) : OptionalTicks());
}

// Three outcomes are told apart: a good date, a refused date with a nearby one offered in date and
// correctedText, and a refused text without an offer, which leaves 0 and an empty text.
void TestTimeParsing::typedDates_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("correctedText");
    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    const int monthFirst = Vek3Enum::DATE_FORMAT_MM_DD_YYYY;
    const int point = Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT;
    const int line = Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE;
    QTest::newRow("25/12/2024") << dayFirst << "25/12/2024" << '/' << true << QDate(2024, 12, 25) << "";
    // April has 30 days, so the 31st is pulled back to the 30th. The call still reports failure;
    // the corrected date is a proposal.
    QTest::newRow("31 April") << dayFirst << "31/04/2024" << '/' << false << QDate(2024, 4, 30) << "30/04/2024";
    // The year with two digits reads as 2023, and the correction writes it with four.
    QTest::newRow("29/02/23") << dayFirst << "29/02/23" << '/' << false << QDate(2023, 2, 28) << "28/02/2023";
    QTest::newRow("before 1970") << dayFirst << "01/01/1969" << '/' << false << QDate() << "";
    // Both fields are brought to the nearest end of their range: day 0 to 1, month 13 to 12.
    QTest::newRow("day 0, month 13") << dayFirst << "00/13/2024" << '/' << false << QDate(2024, 12, 1)
                                     << "01/12/2024";
    QTest::newRow("29 February of a leap year") << dayFirst << "29/02/2024" << '/' << true << QDate(2024, 2, 29)
                                                << "";
    // The four-year cycle's 29 February 2100 is the calendar's 1 March.
    QTest::newRow("29/02/2100") << dayFirst << "29/02/2100" << '/' << true << QDate(2100, 3, 1) << "";
    QTest::newRow("an empty mask") << dayFirst << "__/__/____" << '/' << false << QDate() << "";
    // The separator passed in decides here, not the one of the date format.
    QTest::newRow("another separator") << dayFirst << "25/12/2024" << '-' << false << QDate() << "";
    QTest::newRow("a five-digit year") << dayFirst << "25/12/20245" << '/' << false << QDate() << "";
    QTest::newRow("12/25/2024 month first") << monthFirst << "12/25/2024" << '/' << true << QDate(2024, 12, 25)
                                            << "";
    // The correction keeps the field order of the format: 30 April comes back with the month in
    // front. The two rows below show the same for the separator.
    QTest::newRow("month first, corrected") << monthFirst << "04/31/2024" << '/' << false << QDate(2024, 4, 30)
                                            << "04/30/2024";
    QTest::newRow("points, corrected") << point << "31.04.2024" << '.' << false << QDate(2024, 4, 30)
                                       << "30.04.2024";
    QTest::newRow("lines, corrected") << line << "31-04-2024" << '-' << false << QDate(2024, 4, 30) << "30-04-2024";
}

void TestTimeParsing::typedDates()
{
    QFETCH(int, dateFormat);
    QFETCH(QString, text);
    QFETCH(char, separator);
    QFETCH(bool, parses);
    QFETCH(QDate, date);
    QFETCH(QString, correctedText);
    // Has to come before the first parse: the order of day and month and the separator of the
    // corrected text follow from the format.
    m_fixture->app().setDateFormat(dateFormat);
    // Rows without a date expect 0. That is also the tick value of 1 January 1970, so the ticks
    // alone do not show a failure.
    const qint64 expected = date.isValid() ? dayTicks(date) : 0;

    qint64 out = -1;
    QString resultText;
    QCOMPARE(DateTime::stringToDateWithPoint(text, &out, separator, &resultText), parses);
    QCOMPARE(out, expected);
    QCOMPARE(resultText, correctedText);
    QCOMPARE(DateTime::checkDate(text, separator), parses);
    QCOMPARE(DateTime::stringToDateWithPointQML(text, separator), qlonglong(expected));
    QCOMPARE(DateTime::stringToOptionalDate(text, separator, nullptr),
             parses ? OptionalTicks(expected) : OptionalTicks());
    // checkDate() without a separator takes it from the format. The row with '-' under day first
    // fails for its own separator but would pass with '/', so it is left out; the condition admits
    // the rows whose separator is that of their format.
    if (separator == '/' || dateFormat == Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT
        || dateFormat == Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE)
        QCOMPARE(DateTime::checkDate(text), parses);
}

// An empty text means that this part stays as it was. The rows start from 1 March 2024, 12:00.
void TestTimeParsing::timeAndDateReplaceParts_data()
{
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QDateTime>("result");
    const QDateTime before(QDate(2024, 3, 1), QTime(12, 0));
    QTest::newRow("time only") << "08:30:00" << "" << true << QDateTime(QDate(2024, 3, 1), QTime(8, 30));
    QTest::newRow("date only") << "" << "25/12/2024" << true << QDateTime(QDate(2024, 12, 25), QTime(12, 0));
    QTest::newRow("both") << "08:30:00.5" << "25/12/2024" << true
                          << QDateTime(QDate(2024, 12, 25), QTime(8, 30, 0, 500));
    QTest::newRow("a bad time") << "08;30" << "25/12/2024" << false << before;
    // A date that had to be corrected counts as an error here, and the good time beside it is not
    // applied either: both parts go in or neither does.
    QTest::newRow("a corrected date") << "08:30:00" << "31/04/2024" << false << before;
    // With nothing to replace the call reports failure, although no text was wrong.
    QTest::newRow("neither") << "" << "" << false << before;
}

void TestTimeParsing::timeAndDateReplaceParts()
{
    QFETCH(QString, timeText);
    QFETCH(QString, dateText);
    QFETCH(bool, parses);
    QFETCH(QDateTime, result);
    // The value is input and output at once. Start and expectation pass through the same
    // conversion, so the comparison concerns the replaced parts.
    qint64 dateTime = DateTime::qDateTimeToTicks(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    QCOMPARE(DateTime::stringsToTicks(dateTime, timeText, dateText), parses);
    QCOMPARE(dateTime, qint64(DateTime::qDateTimeToTicks(result)));
}

// Digits without separators: two each for hour, minute and second, then up to four decimals.
void TestTimeParsing::serialTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<qlonglong>("ticks");
    // The decimals count from the left: a single 1 is a tenth, 1000 ten-thousandths, and not one
    // ten-thousandth.
    QTest::newRow("1234561") << "1234561" << true << qlonglong(clock(12, 34, 56, 1000));
    QTest::newRow("123456") << "123456" << true << qlonglong(clock(12, 34, 56));
    QTest::newRow("trailing blanks ignored") << "12345678  " << true << qlonglong(clock(12, 34, 56, 7800));
    QTest::newRow("four decimals") << "1234567890" << true << qlonglong(clock(12, 34, 56, 7890));
    // Five digits behind the seconds are not cut to four; the decimals are dropped as a whole and
    // the text still parses.
    QTest::newRow("eleven characters: no decimals") << "12345678901" << true << qlonglong(clock(12, 34, 56));
    QTest::newRow("too short") << "12345" << false << 0LL;
    QTest::newRow("hour 24") << "240000" << false << 0LL;
    QTest::newRow("a letter") << "12a456" << false << 0LL;
}

// Here a failure leaves 0 in every row, unlike the typed seconds, which can leave a partial value.
void TestTimeParsing::serialTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(qlonglong, ticks);
    qint64 out = -1;
    QCOMPARE(DateTime::stringToTicks(text, &out), parses);
    QCOMPARE(out, ticks);
}

// Six digits carry a year of two places, eight a year of four. Day and month change places with
// the format, while its separator plays no part.
void TestTimeParsing::serialDates_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    QTest::newRow("251224") << dayFirst << "251224" << QDate(2024, 12, 25);
    QTest::newRow("25122024") << dayFirst << "25122024" << QDate(2024, 12, 25);
    QTest::newRow("day first with points") << int(Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT) << "251224"
                                           << QDate(2024, 12, 25);
    QTest::newRow("month first") << int(Vek3Enum::DATE_FORMAT_MM_DD_YYYY) << "122524" << QDate(2024, 12, 25);
    QTest::newRow("29 February 2024") << dayFirst << "290224" << QDate(2024, 2, 29);
    // Where the typed date offers the 30th, the received one is refused and leaves 0.
    QTest::newRow("no correction: 31 April") << dayFirst << "310424" << QDate();
    QTest::newRow("no correction: 29 February 2023") << dayFirst << "290223" << QDate();
    QTest::newRow("month 13") << dayFirst << "011324" << QDate();
    QTest::newRow("before 1970") << dayFirst << "01011969" << QDate();
}

void TestTimeParsing::serialDates()
{
    QFETCH(int, dateFormat);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    m_fixture->app().setDateFormat(dateFormat);
    qint64 out = -1;
    // An invalid QDate in the table stands for a text that must be refused, so a column of its own
    // for success is not needed.
    QCOMPARE(DateTime::serialStringToDate(text, &out), date.isValid());
    QCOMPARE(out, date.isValid() ? dayTicks(date) : 0);
}

// The time masks are built here, while the table is filled. The date mask depends on the format
// that masks() sets per row, so those rows hold a null QString and the mask is fetched later.
void TestTimeParsing::masks_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    QTest::newRow("time") << dayFirst << DateTime::getTimeMask() << "99:99:99.9999;_";
    // The mask follows the precision: hundredths leave two of the four decimal places. Behind the
    // semicolon stands the character shown for places not yet filled.
    QTest::newRow("time, hundredths") << dayFirst << DateTime::getTimeMask(Vek3Enum::TIME_PRECISION_CEN)
                                      << "99:99:99.99;_";
    QTest::newRow("seconds, running, hundredths")
        << dayFirst
        << DateTime::getTimeMask(Vek3Enum::TIME_PRECISION_CEN | Vek3Enum::QFMT_RUNNING, QStringLiteral(" "), true)
        << "9.99; ";
    // No race: precision 0 for the chronometer, cut 0 for the points.
    QTest::newRow("chronometer without a race") << dayFirst << DateTime::getCronoTimeMask() << "99:99:99.9999 ;_";
    // Same shape as the formatted chronometer text: two decimals, the marker, then the two that
    // were cut.
    QTest::newRow("chronometer, hundredths") << dayFirst
                                             << DateTime::getCronoTimeMask(QStringLiteral("_"),
                                                                           Vek3Enum::TIME_PRECISION_CEN)
                                             << "99:99:99.99_99;_";
    // In a Qt mask 9 demands a digit and 0 permits one, so a number of points may have one to four
    // digits before the point.
    QTest::newRow("points without a race") << dayFirst << DateTime::getPointMask() << "0009.9999; ";
    QTest::newRow("date, slashes") << dayFirst << QString() << "99/99/9999;_";
    QTest::newRow("date, month first") << int(Vek3Enum::DATE_FORMAT_MM_DD_YYYY) << QString() << "99/99/9999;_";
    QTest::newRow("date, points") << int(Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT) << QString() << "99.99.9999;_";
    QTest::newRow("date, lines") << int(Vek3Enum::DATE_FORMAT_DD_MM_YYYY_LINE) << QString() << "99-99-9999;_";
}

void TestTimeParsing::masks()
{
    QFETCH(int, dateFormat);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    m_fixture->app().setDateFormat(dateFormat);
    // Rows without a mask of their own are the date mask of their format.
    QCOMPARE(mask.isNull() ? DateTime::getDateMask() : mask, expected);
}

// isDateValid() follows the Gregorian rule, under which 1900 has no 29 February and 2000 has one.
// The parser's four-year cycle is another rule: it accepts 29/02/2100. The two must not be taken
// for each other.
void TestTimeParsing::checks()
{
    QVERIFY(!DateTime::isDateValid(29, 2, 1900));
    QVERIFY(DateTime::isDateValid(29, 2, 2000));
    QVERIFY(DateTime::isDateValid(29, 2, 2024));
    QVERIFY(!DateTime::isDateValid(29, 2, 2023));
    QVERIFY(!DateTime::isDateValid(31, 4, 2024));
    QVERIFY(!DateTime::isDateValid(0, 1, 2024));
    QVERIFY(!DateTime::isDateValid(1, 13, 2024));
    // The bound of 1970 that the parsers keep does not apply here; the year 1 is valid.
    QVERIFY(DateTime::isDateValid(1, 1, 1));

    // Empty means that no digit has been typed yet: a mask of blanks and separators counts, and so
    // does a null string, but a single digit ends it.
    QVERIFY(DateTime::isEmptyDateTime(QStringLiteral("__:__:__.____")));
    QVERIFY(DateTime::isEmptyDateTime(QString()));
    QVERIFY(!DateTime::isEmptyDateTime(QStringLiteral("_1:__:__.____")));

    // The date format gives checkDate its separator.
    m_fixture->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY_POINT);
    QVERIFY(DateTime::checkDate(QStringLiteral("25.12.2024")));
    QVERIFY(!DateTime::checkDate(QStringLiteral("25/12/2024")));
}

// With a step of 500 ticks, a hundredth of a second, the remainder decides: 1234249 leaves 249,
// below 250, and goes down to 1234000; 1234250 leaves 250 and goes up to 1234500.
void TestTimeParsing::roundsByThreshold_data()
{
    QTest::addColumn<qlonglong>("ticks");
    QTest::addColumn<qlonglong>("step");
    QTest::addColumn<qlonglong>("threshold");
    QTest::addColumn<qlonglong>("rounded");
    QTest::newRow("below the threshold") << 1234249LL << 500LL << 250LL << 1234000LL;
    QTest::newRow("at the threshold") << 1234250LL << 500LL << 250LL << 1234500LL;
    // A remainder of 499 would reach any threshold up to 499, but 0 is a special value that means
    // cutting.
    QTest::newRow("threshold 0 never rounds up") << 1234499LL << 500LL << 0LL << 1234000LL;
    QTest::newRow("a multiple stays") << 1234500LL << 500LL << 250LL << 1234500LL;
    // Negative times are cut towards zero whatever the threshold. In C++ -1234499 % 500 is -499,
    // which is below 250; taking it away gives -1234000, although -1234500 is nearer.
    QTest::newRow("negative, threshold 250") << -1234499LL << 500LL << 250LL << -1234000LL;
    QTest::newRow("negative, threshold 0") << -1234499LL << 500LL << 0LL << -1234000LL;
    QTest::newRow("tenths") << 1237500LL << 5000LL << 2500LL << 1240000LL;
    // A step of 0 leaves the value alone; as a divisor it would be undefined.
    QTest::newRow("no step: unchanged") << 1234249LL << 0LL << 250LL << 1234249LL;
}

void TestTimeParsing::roundsByThreshold()
{
    QFETCH(qlonglong, ticks);
    QFETCH(qlonglong, step);
    QFETCH(qlonglong, threshold);
    QFETCH(qlonglong, rounded);
    // roundTicks() changes its argument in place, so it works on a copy and the fetched value is
    // still there for the optional version.
    qint64 t = ticks;
    DateTime::roundTicks(t, step, threshold);
    QCOMPARE(t, qint64(rounded));
    OptionalTicks optional = qint64(ticks);
    DateTime::roundOptionalTicks(optional, step, threshold);
    QCOMPARE(optional, OptionalTicks(rounded));
}

// Rounding must not turn an unset time into a zero, and without an open race there is no precision
// to round to, so 1234249 stays as it is.
void TestTimeParsing::roundingLeavesUnsetAndNoRaceAlone()
{
    OptionalTicks unset;
    DateTime::roundOptionalTicks(unset, 500, 250);
    QVERIFY(!unset);
    DateTime::roundOptionalTimeToPrecision(unset);
    QVERIFY(!unset);

    qint64 t = 1234249;
    DateTime::roundTimeToPrecision(t);
    QCOMPARE(t, qint64(1234249));

    // Cuts to whole ten-thousandths: 186172839 is four ticks above a multiple of five and becomes
    // 186172835, that is 1:02:03.4567.
    QCOMPARE(DateTime::roundTimeLowPrecision(186172839), 186172835LL);
    // A value that is present gets the same cut on its way into the optional; with false the
    // number is ignored.
    QCOMPARE(DateTime::toOptionalTicks(true, 186172839), OptionalTicks(186172835));
    QCOMPARE(DateTime::toOptionalTicks(false, 186172839), OptionalTicks());
}

// An unset value sorts below a set one and two unset ones are equal. The difference is a distance
// without sign, 900 between -700 and 200, and is unset as soon as one side is.
void TestTimeParsing::compares_data()
{
    QTest::addColumn<OptionalTicks>("a");
    QTest::addColumn<OptionalTicks>("b");
    QTest::addColumn<int>("result");
    QTest::addColumn<OptionalTicks>("difference");
    QTest::newRow("above") << OptionalTicks(700) << OptionalTicks(200) << 1 << OptionalTicks(500);
    QTest::newRow("below") << OptionalTicks(200) << OptionalTicks(700) << -1 << OptionalTicks(500);
    QTest::newRow("equal") << OptionalTicks(200) << OptionalTicks(200) << 0 << OptionalTicks(0);
    QTest::newRow("negative values") << OptionalTicks(-700) << OptionalTicks(200) << -1 << OptionalTicks(900);
    QTest::newRow("a unset") << OptionalTicks() << OptionalTicks(200) << -1 << OptionalTicks();
    QTest::newRow("b unset") << OptionalTicks(200) << OptionalTicks() << 1 << OptionalTicks();
    QTest::newRow("both unset") << OptionalTicks() << OptionalTicks() << 0 << OptionalTicks();
}

void TestTimeParsing::compares()
{
    QFETCH(OptionalTicks, a);
    QFETCH(OptionalTicks, b);
    QFETCH(int, result);
    QFETCH(OptionalTicks, difference);
    // Set to -1 beforehand, so that the rows with an unset side prove that the call clears the
    // distance and does not merely leave it alone.
    OptionalTicks distance = qint64(-1);
    QCOMPARE(DateTime::compareOptionalTicks(a, b, &distance), result);
    QCOMPARE(distance, difference);
    QCOMPARE(DateTime::compareOptionalTicks(a, b, nullptr), result);
    // The plain comparison takes bare numbers, so it can run where both sides are set. In those
    // rows the expected difference is set too, which makes *difference valid.
    if (a && b) {
        qint64 plain = -1;
        QCOMPARE(DateTime::compareTicks(*a, *b, &plain), result);
        QCOMPARE(plain, *difference);
        QCOMPARE(DateTime::compareTicks(*a, *b, nullptr), result);
    }
}

// Emits Registration for this class as well; the instantiation has to stand behind the class
// definition and outside the unnamed namespace.
template struct DravoTest::Registration<TestTimeParsing>;

#include "tst_timeparsing.moc"
