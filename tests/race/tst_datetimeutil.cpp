// DateTimeUtil as QML has it: the invokables in meta-object order, each
// called from a QML object the engine creates, with the defaults QML relies
// on; and the synchronisation operations behind the clock pages, which must
// never set the clock from a text that did not parse.

#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "entities/synchronizatione.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/steppedtickclock.h"

#include <QJSValue>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::SteppedTickClock;
using Wenlo::Vek3::UI::Vek3Enum;

using OptionalTicks = boost::optional<qint64>;

namespace {

// Each expected time below derives from this instant. CALLER_QML spells it a second time as new
// Date(2024, 11, 25, 12, 35, 9), where JavaScript counts months from 0, so a change here must be
// made there as well. The seconds are whole, which is why getDebugTime is expected to end in
// ".000".
const QDateTime NOW(QDate(2024, 12, 25), QTime(12, 35, 9));

// Every invokable in meta-object order, with the fewest arguments QML may pass.
const QByteArray CALLER_QML = R"(
import QtQml 2.15
import tessaro.Vek3 1.0

DateTimeUtil {
    function run(day) {
        return [
            getOnlyDate(3 * 4320000000 + 5), getOnlyTime(3 * 4320000000 + 5),
            displayDate(day),
            displayTime(186172835),
            displayRunningTime(186172835),
            displayNetTime(160000),
            displayTimeGap(160000),
            displayCronoTime(186172835), displayCronoTime(186172835, 2),
            displayDateTime(day + 12 * 180000000),
            displayPenalty(2.5), displayPenaltyNoTrimmed(2.5),
            roundTimeLowPrecision(186172839),
            emptyTimeString(0),
            setDateTime(5, getDateTime(), "12:00:00", "25/12/2024"),
            modifySynchroTime(5, 1, "00:00:01.5", "1"), modifySynchroTime(5, 250),
            getDateTime(), getTime(), getDate(),
            isDateValid(29, 2, 2000), isEmptyDateTime("__:__:__.____"),
            getCronoTimeMask(),
            getPointMask(),
            getTimeMask(),
            getDateMask(),
            stringToTimeWithPointQML("12:34:56.78"),
            stringToDateWithPointQML("31/04/2024"),
            resultTime(1, "23:00:00", "1", "02:00:00", "0"), resultDate(1, "23:00:00", "1", "02:00:00", "0"),
            checkTime("1;02"),
            checkDate("25/12/2024"),
            qDateTimeToTicks(new Date(2024, 11, 25, 12, 35, 9)),
            getDebugTime(),
            DateTimeUtil.QSEC1, DateTimeUtil.QMIN1
        ]
    }
}
)";

qint64 ticksOf(const QDateTime &dateTime)
{
    return DateTime::qDateTimeToTicks(dateTime);
}

// Starting at methodOffset leaves out what QObject itself contributes, so only the methods
// DateTime declares are listed.
QStringList invokableNames(const QMetaObject &meta)
{
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        names << QString::fromLatin1(meta.method(i).name());
    // The meta-object holds one entry per overload and one more for each default argument that may
    // be left out, all under the same name. Only the first of each name stays, so the order
    // compared is that of first appearance.
    names.removeDuplicates();
    return names;
}

} // namespace

// Qt Test runs the private slots in declaration order, with init and cleanup around each test
// function and around each data row. The class is declared in a .cpp file, so the moc include at
// the end is needed for Q_OBJECT to link.
class TestDateTimeUtil : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void metaObjectHasTheInvokablesInOrder();
    void qmlCallsEveryInvokableWithItsDefaults();
    void setDateTimeAppliesOnlyWhatParsed_data();
    void setDateTimeAppliesOnlyWhatParsed();
    void shiftsAndStartsSynchronisations();

private:
    // Declared before the fixture so that, should cleanup not run, implicit destruction still
    // takes the fixture down first.
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<AppTest::AppFixture> m_fixture;
};

void TestDateTimeUtil::init()
{
    // The clock has to stand at NOW before the fixture builds the application, so that nothing
    // started there sees another time.
    m_clock = std::make_unique<SteppedTickClock>(NOW);
    m_fixture = std::make_unique<AppTest::AppFixture>();
}

void TestDateTimeUtil::cleanup()
{
    // Reverse order of init: the application goes while its clock still exists.
    m_fixture.reset();
    m_clock.reset();
}

void TestDateTimeUtil::metaObjectHasTheInvokablesInOrder()
{
    const QMetaObject &meta = DateTime::staticMetaObject;
    const QStringList expected = {"getOnlyDate", "getOnlyTime", "displayDate", "displayTime", "displayRunningTime",
                                  "displayNetTime", "displayTimeGap", "displayCronoTime", "displayDateTime",
                                  "displayPenalty", "displayPenaltyNoTrimmed", "roundTimeLowPrecision",
                                  "emptyTimeString", "setDateTime", "modifySynchroTime", "getDateTime", "getTime",
                                  "getDate", "isDateValid", "isEmptyDateTime", "getCronoTimeMask", "getPointMask",
                                  "getTimeMask", "getDateMask", "stringToTimeWithPointQML",
                                  "stringToDateWithPointQML", "resultTime", "resultDate", "checkTime", "checkDate",
                                  "qDateTimeToTicks", "getDebugTime"};
    QCOMPARE(invokableNames(meta), expected);
    // Every entry must be a plain invokable. Turning one into a slot, or adding a signal to the
    // class, fails here even if the names still match.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        QCOMPARE(meta.method(i).methodType(), QMetaMethod::Method);
    QCOMPARE(meta.constructorCount(), 2);
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 1);
    const QMetaEnum timeConst = meta.enumerator(meta.enumeratorOffset());
    QCOMPARE(QByteArray(timeConst.name()), QByteArray("TimeConst"));
    // A second is 50000 ticks, so an hour is 3600 x 50000 = 180000000.
    QCOMPARE(timeConst.keyToValue("QH1"), 180000000);
    // keyToValue returns -1 for a key that is not in the enum. A day is 24 x 180000000 =
    // 4320000000 ticks, beyond a 32-bit int, so QH24 is kept out of TimeConst and QML has to write
    // the number out.
    QCOMPARE(timeConst.keyToValue("QH24"), -1);
}

// The arguments are chosen so that the results can be worked out by hand. 186172835 ticks are 1 h
// (180000000), 2 min (6000000), 3 s (150000) and 22835 left over, and 22835 / 50000 = 0.4567.
// Rounding 186172839 gives 186172835, the multiple of 5 below it, although 186172840 is nearer.
// "12:34:56.78" is 45296 s x 50000 + 39000 = 2264839000.
void TestDateTimeUtil::qmlCallsEveryInvokableWithItsDefaults()
{
    QQmlComponent component(&m_fixture->engine());
    component.setData(CALLER_QML, QUrl(QStringLiteral("qrc:/tests/DateTimeCaller.qml")));
    std::unique_ptr<QObject> util(component.create());
    QVERIFY2(util, qPrintable(component.errorString()));
    QVERIFY(qobject_cast<DateTime *>(util.get()));

    // Midnight of NOW's day, so that the time of day is ticksOf(NOW) - day.
    const qint64 day = ticksOf(QDateTime(NOW.date(), QTime(0, 0)));
    QVariant returned;
    // A function written in QML takes and returns QVariant in the meta-object, so the call matches
    // only with these argument types.
    QVERIFY(QMetaObject::invokeMethod(util.get(), "run", Q_RETURN_ARG(QVariant, returned),
                                      Q_ARG(QVariant, qlonglong(day))));
    // The JavaScript array arrives as a QJSValue inside the QVariant and has to be unwrapped
    // before it converts to a list.
    const QVariantList results = returned.value<QJSValue>().toVariant().toList();

    // No race is open, the date format is day first, no GPS receiver answers
    // before init, and the clock stands at NOW.
    const QVariantList expected = {
        3, 5,
        "25/12/2024",
        "01:02:03.4567",
        "01:02:03.456",
        "",
        "",
        "01:02:03.4567 ", "01:02:03.45_67",
        "12:00:00T25/12/2024+00:00",
        "2.5000", "       2.5000",
        186172835,
        "--:--:--.----",
        true,
        true, true,
        ticksOf(NOW), ticksOf(NOW) - day, day,
        true, true,
        "99:99:99.9999 ;_",
        "0009.9999; ",
        "99:99:99.9999;_",
        "99/99/9999;_",
        2264839000LL,
        ticksOf(QDateTime(QDate(2024, 4, 30), QTime(0, 0))),
        "01:00:00.0000", "2",
        false,
        true,
        ticksOf(NOW),
        "2024-12-25 12:35:09.000",
        50000, 3000000};
    // Results and expectations are paired by position alone, so a call added to run needs its
    // value at the same place in the list. A difference in length ends the test here, before at(i)
    // could go out of range.
    QCOMPARE(results.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant &want = expected.at(i);
        const QVariant &got = results.at(i);
        // JavaScript numbers come back as doubles; every tick count here fits 53 bits.
        const bool numeric = want.type() == QVariant::Int || want.type() == QVariant::LongLong;
        // Strings and booleans are both compared as text, so true matches "true". Padding counts,
        // as in "01:02:03.4567 " with its trailing space.
        const bool same = !want.isValid() ? !got.isValid()
                          : numeric      ? got.toDouble() == want.toDouble()
                                         : got.toString() == want.toString();
        QVERIFY2(same, qPrintable(QStringLiteral("result %1: got \"%2\", expected \"%3\"")
                                      .arg(i)
                                      .arg(got.toString(), want.toString())));
    }
}

void TestDateTimeUtil::setDateTimeAppliesOnlyWhatParsed_data()
{
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<bool>("applied");
    QTest::newRow("both parse") << "12:00:00.5" << "25/12/2024" << true;
    QTest::newRow("a time that fails") << "12;00" << "25/12/2024" << false;
    QTest::newRow("an empty time") << "" << "25/12/2024" << false;
    QTest::newRow("a date that fails") << "12:00:00" << "25-12-2024" << false;
    // stringToDateWithPointQML turns 31 April into 30 April, but setDateTime has to refuse such a
    // date instead of applying the corrected one.
    QTest::newRow("a date that needed correcting") << "12:00:00" << "31/04/2024" << false;
}

void TestDateTimeUtil::setDateTimeAppliesOnlyWhatParsed()
{
    QFETCH(QString, timeText);
    QFETCH(QString, dateText);
    QFETCH(bool, applied);
    Application &app = m_fixture->app();
    // Puts a recognisable record in place, 777 with no offset, so a refused call can be shown to
    // have left it alone. The spy is created afterwards and does not count this change.
    app.applySynchronization(Vek3Enum::NO_SYNCH_ORIGIN, 777, boost::none, boost::none);
    QSignalSpy changed(&app, &Application::synchronizationOriginChanged);
    const qint64 tick = ticksOf(NOW);

    QCOMPARE(DateTime::setDateTime(Vek3Enum::SYNC_BUTTON_ORIGIN, tick, timeText, dateText), applied);

    const auto record = app.currentSynchronization();
    QCOMPARE(changed.count(), applied ? 1 : 0);
    if (!applied) {
        QCOMPARE(record->getOrigin(), qlonglong(Vek3Enum::NO_SYNCH_ORIGIN));
        QCOMPARE(record->getTimestamp(), 777LL);
        return;
    }
    const qint64 typed = ticksOf(QDateTime(QDate(2024, 12, 25), QTime(12, 0, 0, 500)));
    QCOMPARE(record->getOrigin(), qlonglong(Vek3Enum::SYNC_BUTTON_ORIGIN));
    QCOMPARE(record->getTimestamp(), typed);
    // The offset is typed time minus the tick passed in: 12:00:00.5 lies 2108.5 s before 12:35:09,
    // which gives -105425000 ticks.
    QCOMPARE(record->getOffset(), OptionalTicks(typed - tick));
    QCOMPARE(record->getSourceOrigin(), OptionalTicks());
}

void TestDateTimeUtil::shiftsAndStartsSynchronisations()
{
    Application &app = m_fixture->app();
    const qint64 now = ticksOf(NOW);

    // The sign covers days and time together: one day and 1.5 s become -(4320000000 + 75000). No
    // tick is passed, so the timestamp comes from the clock.
    QVERIFY(DateTime::modifySynchroTime(Vek3Enum::SYNC_NET_ORIGIN, -1, QStringLiteral("00:00:01.5"), QStringLiteral("1")));
    // Fetched once and read again after each later call, which works only while the application
    // updates this record in place.
    auto record = app.currentSynchronization();
    QCOMPARE(record->getOrigin(), qlonglong(Vek3Enum::SYNC_NET_ORIGIN));
    QCOMPARE(record->getTimestamp(), now);
    QCOMPARE(record->getOffset(), OptionalTicks(-(DateTime::QH24 + 75000)));

    // A shift whose text does not parse is refused, not taken as no shift.
    for (const auto &typed : {std::make_pair("ab:cd:ef", "0"), std::make_pair("", "0"),
                              std::make_pair("00:00:01.5", "one")}) {
        // The refused calls use a different origin from the one in force, so a call that changed
        // the record would show in the origin as well as in the offset.
        QVERIFY2(!DateTime::modifySynchroTime(Vek3Enum::SYNC_LINE_ORIGIN, 1, QString::fromLatin1(typed.first),
                                              QString::fromLatin1(typed.second)),
                 typed.first);
        QCOMPARE(record->getOrigin(), qlonglong(Vek3Enum::SYNC_NET_ORIGIN));
        QCOMPARE(record->getOffset(), OptionalTicks(-(DateTime::QH24 + 75000)));
    }
    // No days typed is none.
    QVERIFY(DateTime::modifySynchroTime(Vek3Enum::SYNC_NET_ORIGIN, 1, QStringLiteral("00:00:01.5"), QString()));
    // The new shift replaces the former one. Added to it, the result would be -4320000000.
    QCOMPARE(record->getOffset(), OptionalTicks(75000));

    // Moves the clock on by a second so that the next timestamp can be told from the one before.
    m_clock->advance(DateTime::QSEC1);
    // This overload takes the offset directly in ticks, here 250, or 5 ms.
    DateTime::modifySynchroTime(Vek3Enum::SYNC_LINE_ORIGIN, 250);
    QCOMPARE(record->getTimestamp(), now + DateTime::QSEC1);
    QCOMPARE(record->getOffset(), OptionalTicks(250));

    QVERIFY(DateTime::applySynchronizationAt(Vek3Enum::NO_SYNCH_ORIGIN, 1234));
    QCOMPARE(record->getOrigin(), qlonglong(Vek3Enum::NO_SYNCH_ORIGIN));
    QCOMPARE(record->getTimestamp(), 1234LL);
    // Applying at a given tick clears the offset to none, which is not the same as an offset of 0.
    QCOMPARE(record->getOffset(), OptionalTicks());

    // The previews of a shift: A + sign x B, each days and a time.
    QCOMPARE(DateTime::resultTime(-1, "23:00:00", "1", "02:00:00", "0"), QStringLiteral("21:00:00.0000"));
    QCOMPARE(DateTime::resultDate(-1, "23:00:00", "1", "02:00:00", "0"), QStringLiteral("1"));
    // 1 day 23:00 plus 1 day 02:00 is 3 days 01:00, so the hours carry into the day count.
    QCOMPARE(DateTime::resultDate(1, "23:00:00", "1", "02:00:00", "1"), QStringLiteral("3"));
}

template struct DravoTest::Registration<TestDateTimeUtil>;

#include "tst_datetimeutil.moc"
