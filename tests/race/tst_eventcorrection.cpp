// The correction dialog of a timing program's edit field, driven by keys
// through the real QML field and boxes of the main window: the worker blocks
// in correctEvent while the GUI thread plays the operator.

#include "testmain.h"
#include "waitfor.h"

#include "boxdriver.h"
#include "appfixture.h"
#include "openrace.h"
#include "raceevents.h"
#include "testpage.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using AppTest::Asker;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Ticks are the time unit: 50000 to a second, so the four decimals of a time field step by 5
// ticks.
constexpr qint64 SECOND = 50000;
// 86400 seconds of 50000 ticks. The value does not fit 32 bits, so day arithmetic has to stay in
// qint64.
constexpr qint64 DAY = 4320000000LL;

const QByteArray EDIT_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    objectName: "editPage"
    width: 400
    height: 200
    property bool isShowFastBarCommand: false

    LineInput {
        objectName: "field"
        focus: true
        width: 240
    }
}
)";

// Seconds of a day written over a time mask ("99:99:99.9999;_").
QString maskedTime(const QString &mask, int seconds)
{
    // Six digits, hours to seconds, with the first four zero: 45 gives "000045". The seconds must
    // stay below 100, or a seventh digit shifts the rest one place along the mask.
    const QString digits = QStringLiteral("0000%1").arg(seconds, 2, 10, QLatin1Char('0'));
    QString text;
    int next = 0;
    // The part after ';' is the mask's blank character and is cut off. Each 9 takes the next
    // digit, or 0 once the six are used, and separators pass through: 45 over "99:99:99.9999;_"
    // becomes "00:00:45.0000".
    for (const QChar c : mask.section(QLatin1Char(';'), 0, 0))
        text += c == QLatin1Char('9') ? (next < digits.size() ? digits.at(next++) : QLatin1Char('0')) : c;
    return text;
}

// The operator's side of one dialog: the driver, the active time field, the
// day the event was timed on, and the questions seen so far.
struct Operator
{
    // Held by reference: the driver has to outlive the Operator.
    AppTest::BoxDriver &driver;
    QString mask;
    qint64 day;
    QStringList questions;

    void press(int key) { driver.press(key); }
    // Types seconds into the time field over its whole mask.
    void typeTime(int seconds)
    {
        // Only digits are sent as keys, so "00:00:45.0000" is typed as 0000450000 and covers the
        // fraction as well.
        driver.type(maskedTime(mask, seconds).remove(QRegularExpression("\\D")));
    }
    // Answers the box that opens next: types text (when given) and presses key.
    bool answer(const QString &text, int key)
    {
        // A question's form is deleted once it closes.
        const QPointer<QQuickItem> box = driver.waitForOpenBox();
        // No box opened in time. The rows ignore this result; the failure then shows in the
        // dialog's end or in the compared values.
        if (!box)
            return false;
        questions << box->property("headerText").toString();
        // A null text leaves what the box proposes, which is how rows accept the current date,
        // number or run.
        if (!text.isNull())
            driver.type(text);
        driver.press(key);
        // The box counts as closed when it is hidden or already deleted. Waiting here keeps the
        // next answer from picking up the box that is still closing.
        return DravoTest::waitFor([box] { return !box || !box->isVisible(); }, 5000);
    }
};

using Act = std::function<void(Operator &)>;

QString dayText(qint64 day)
{
    // Typed like the time, without the separators.
    return DateTime::displayDate(day).remove(QLatin1Char('/'));
}

} // namespace

// QTest columns carry values in a QVariant, so the function type needs a metatype. The macro has
// to stand outside the anonymous namespace and ahead of addColumn and QFETCH.
Q_DECLARE_METATYPE(Act)

class TestEventCorrection : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void dialog_data();
    void dialog();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

// Each row pairs the operator's keys with the dialog's return value and the state left behind. The
// keys are not run here: dialog() calls them once the field is in edit.
void TestEventCorrection::dialog_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("result");
    // The corrected event afterwards: seconds after its day (days add whole
    // days), and whether it is annulled.
    QTest::addColumn<qint64>("seconds");
    // "bib/run/channel" of the race's valid events, in row order.
    QTest::addColumn<QStringList>("valid");
    // Outputs in the order they arrive, as "serial reason bib" or "print kind bib". An empty list
    // demands that nothing was sent or printed.
    QTest::addColumn<QStringList>("log");

    // The untouched race: bib 5, run 1, with its start on channel 0 and its stop on 65535. The
    // stop is the event being corrected.
    const QStringList before{"5/1/0", "5/1/65535"};
    QTest::newRow("Escape") << Act([](Operator &o) { o.press(Qt::Key_Escape); }) << false << 40 * SECOND << before
                            << QStringList();
    // Return on an unchanged time counts as no correction: false, and no output.
    QTest::newRow("the same time") << Act([](Operator &o) { o.press(Qt::Key_Return); }) << false << 40 * SECOND
                                   << before << QStringList();
    QTest::newRow("a new time") << Act([](Operator &o) {
        o.typeTime(45);
        o.press(Qt::Key_Return);
    }) << true << 45 * SECOND << before << QStringList{"serial K 5", "print 5 5"};
    // The date changes and the time of day stays: the event ends at DAY + 40 * SECOND, 4322000000
    // ticks after its old day.
    QTest::newRow("F1, a new date") << Act([](Operator &o) {
        o.press(Qt::Key_F1);
        o.answer(dayText(o.day + DAY), Qt::Key_Return);
    }) << true << DAY + 40 * SECOND << before << QStringList{"serial K 5", "print 5 5"};
    // Accepting the proposed date leaves the event as it was, so the result is false just as for
    // an unchanged time.
    QTest::newRow("F1, the same date") << Act([](Operator &o) {
        o.press(Qt::Key_F1);
        o.answer(QString(), Qt::Key_Return);
    }) << false << 40 * SECOND << before << QStringList();
    // Cancel in the date box ends the whole dialog: the 45 typed beforehand is dropped too, and no
    // further key is needed.
    QTest::newRow("F1, a new time, then Cancel") << Act([](Operator &o) {
        o.typeTime(45);
        o.press(Qt::Key_F1);
        o.answer(dayText(o.day + DAY), Qt::Key_F3);
    }) << false << 40 * SECOND << before << QStringList();
    // The first box takes the new run, the second asks whether the other events of the run follow;
    // F2 agrees. The result is false although the run is changed: in these rows true goes with a
    // new time or date. The stop is handled before the start, which the row order and the log both
    // show.
    QTest::newRow("F2, the start moves along") << Act([](Operator &o) {
        o.press(Qt::Key_F2);
        o.answer(QStringLiteral("2"), Qt::Key_Return);
        o.answer(QString(), Qt::Key_F2);
    }) << false << 40 * SECOND << QStringList{"5/2/65535", "5/2/0"}
                                   << QStringList{"print 1 5", "serial 0 5", "print 0 5", "serial a 5",
                                                  "print 1 5", "serial 0 5", "print 0 5"};
    // Declining the second question splits the pair: the start keeps run 1 and just the stop goes
    // to run 2.
    QTest::newRow("F2, the start stays") << Act([](Operator &o) {
        o.press(Qt::Key_F2);
        o.answer(QStringLiteral("2"), Qt::Key_Return);
        o.answer(QString(), Qt::Key_F3);
    }) << false << 40 * SECOND << QStringList{"5/1/0", "5/2/65535"}
                                   << QStringList{"print 1 5", "serial 0 5", "print 0 5"};
    // Both changes are kept. The log fixes their order: the outputs of the run change come first,
    // those of the new time after them.
    QTest::newRow("F2, a new time and run") << Act([](Operator &o) {
        o.typeTime(45);
        o.press(Qt::Key_F2);
        o.answer(QStringLiteral("3"), Qt::Key_Return);
        o.answer(QString(), Qt::Key_F3);
    }) << true << 45 * SECOND << QStringList{"5/1/0", "5/3/65535"}
                                  << QStringList{"print 1 5", "serial 0 5", "print 0 5", "serial K 5", "print 5 5"};
    QTest::newRow("F2, Cancel") << Act([](Operator &o) {
        o.press(Qt::Key_F2);
        o.answer(QStringLiteral("2"), Qt::Key_F3);
    }) << false << 40 * SECOND << before << QStringList();
    // F3 asks for a number, a run, and then whether to annul the source. With No the stop exists
    // twice, for bib 5 and bib 7, and the corrected event itself is unchanged, hence false.
    QTest::newRow("F3, No keeps the source") << Act([](Operator &o) {
        o.press(Qt::Key_F3);
        o.answer(QStringLiteral("7"), Qt::Key_Return);
        o.answer(QString(), Qt::Key_Return);
        o.answer(QString(), Qt::Key_F3);
    }) << false << 40 * SECOND << QStringList{"5/1/0", "5/1/65535", "7/1/65535"}
                                   << QStringList{"serial 0 7", "print 0 7"};
    // With Yes the source is annulled and leaves the valid list, yet its stored time is still 40
    // seconds. Its withdrawal goes out before the new event is announced.
    QTest::newRow("F3, Yes annuls the source") << Act([](Operator &o) {
        o.press(Qt::Key_F3);
        o.answer(QStringLiteral("7"), Qt::Key_Return);
        o.answer(QString(), Qt::Key_Return);
        o.answer(QString(), Qt::Key_F2);
    }) << false << 40 * SECOND << QStringList{"5/1/0", "7/1/65535"}
                                   << QStringList{"serial a 5", "print 1 5", "serial 0 7", "print 0 7"};
    // Keeping both proposals would copy the event onto itself: the dialog ends after two boxes,
    // without the question about the source.
    QTest::newRow("F3, the same number and run") << Act([](Operator &o) {
        o.press(Qt::Key_F3);
        o.answer(QString(), Qt::Key_Return);
        o.answer(QString(), Qt::Key_Return);
    }) << false << 40 * SECOND << before << QStringList();
}

// Opens a race with one start and one stop, lets a worker thread block in correctEvent, plays the
// row's keys on this thread, then checks the return value, the stored event, the list and the
// outputs.
void TestEventCorrection::dialog()
{
    QFETCH(Act, act);
    QFETCH(bool, result);
    QFETCH(qint64, seconds);
    QFETCH(QStringList, valid);
    QFETCH(QStringList, log);

    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SI_AS");
    RaceTest::OpenRace open(spec);
    // Declared after the race, so it is destroyed before the application fixture it works on.
    AppTest::BoxDriver driver(open.appFixture());
    RunningRace &race = *open.race();
    EventsListModelEx &events = *race.eventsModel;
    // The day number times DAY is today's midnight in ticks; the rows' times are offsets from it.
    const qint64 day = DateTime::getOnlyDate(DateTime::getDate()) * DAY;
    const auto add = [&](qint64 channel, qint64 ticks, qint64 flags) {
        return events.add(RaceTest::makeEvent(race, 5, 1, channel, day + ticks, flags));
    };
    // The start is there for the F2 rows: it is the other event of the run that may move along.
    QVERIFY(add(Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG));
    // NP_FLAG and NA_FLAG are set beforehand so that the check below can show that a correction
    // clears them.
    const EventPtr event = add(Vek3Enum::QSTOP, 40 * SECOND, STOP_BIT_FLAG | NP_FLAG | NA_FLAG);
    QVERIFY(event);
    QStringList seen;
    // The serial outputs and the printer are the application's: the
    // connections end with this test, not with its race.
    QObject context;
    // The context object lives on this thread, so signals emitted by the worker are queued to it
    // and the list is written by one thread only. It is declared after the list and so disconnects
    // before the list goes.
    QObject::connect(&race.serial->announcer, &SerialAnnouncer::eventSent, &context,
                     [&seen](bool, EventPtr sent, char reason) {
        seen << QStringLiteral("serial %1 %2").arg(QLatin1Char(reason)).arg(sent->getBibNumber());
    });
    QObject::connect(race.printer, &Printer::eventPrinted, &context, [&seen](EventPtr printed, int kind) {
        seen << QStringLiteral("print %1 %2").arg(kind).arg(printed->getBibNumber());
    });

    AppTest::TestPage page(open.appFixture().engine(), driver.mainItem(), EDIT_PAGE);
    QQuickItem *field = page.item("field");
    QVERIFY(field);
    // Keys go to the item with active focus; without it the field would not see them.
    field->forceActiveFocus();
    const QString mask = DateTime::getTimeMask(race.timePrecision() | uint(Vek3Enum::QFMT_CRONO));
    // The program's page shows the event's time in the field: the entry
    // starts from it and reads it back on every key.
    QVERIFY(QMetaObject::invokeMethod(field, "setText", Q_ARG(QVariant, maskedTime(mask, 40))));
    // Used by the worker through a reference, so it is declared ahead of the asker and outlives
    // it.
    KeyControl control;
    Asker<bool> asker([&] {
        return events.correctEvent(&control, field, event, 0, 0, 0, 0, 0, true, false, false);
    });
    // A key pressed before the worker has put the field in edit would be lost to the dialog.
    QVERIFY(DravoTest::waitFor([&] { return field->property("isEditActive").toBool(); }, 5000));
    Operator op{driver, mask, day, {}};
    act(op);
    if (!asker.waitDone()) {
        // A dialog still waiting is told to quit and its thread is awaited first, because the
        // worker uses locals of this function that a failing macro would destroy on return.
        control.setQuit(boost::none, true, false);
        QVERIFY(asker.waitDone());
        QFAIL(qPrintable(QStringLiteral("the dialog did not end; boxes seen: ") + op.questions.join(QLatin1Char('|'))));
    }
    QCOMPARE(asker.result(), result);

    const EventPtr stored = Biz::EventsBiz().getSingle(event->getidEvent(), false);
    // An event without ticks yields 0 - day, which matches no row.
    QCOMPARE(stored->getTicks().value_or(0) - day, seconds);
    if (result) {
        // An accepted time or date marks the event as entered by hand.
        QVERIFY(stored->getFlag() & KEYB_FLAG);
        QVERIFY(!(stored->getFlag() & (NP_FLAG | NA_FLAG)));
    }
    // The rows the dialog's thread wrote join the list on this thread's turn.
    QCoreApplication::processEvents();
    QStringList validEvents;
    for (int row = 0; row < events.rowCount(); ++row) {
        const EventPtr e = events.get(row);
        // Annulled events stay in the list, so they are filtered out by flag.
        if (!(e->getFlag() & ANN_FLAG))
            validEvents << QStringLiteral("%1/%2/%3").arg(e->getBibNumber()).arg(e->getRun()).arg(e->getLogicalChannel());
    }
    QCOMPARE(validEvents, valid);
    QCOMPARE(seen.join(QStringLiteral(", ")), log.join(QStringLiteral(", ")));
    if (QByteArray(QTest::currentDataTag()).startsWith("F3, No")) {
        QCOMPARE(op.questions.mid(0, 2), (QStringList{"Insert new number", "Insert new run"}));
        // value(2) gives an empty string when a third question was not asked, so the check fails
        // instead of reading past the list.
        QVERIFY(op.questions.value(2).startsWith(QStringLiteral("Annul source event")));
    }
    if (QByteArray(QTest::currentDataTag()).startsWith("F2, the start moves"))
        QVERIFY2(op.questions.last().startsWith(QStringLiteral("Other events exist for N.5. Change run from 1 to 2")),
                 qPrintable(op.questions.join(QLatin1Char('|'))));
}

// There is no main here: the explicit instantiation ties the class to the common test program.
template struct DravoTest::Registration<TestEventCorrection>;
#include "tst_eventcorrection.moc"
