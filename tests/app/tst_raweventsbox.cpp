/*
 * Asks a RawEventsBox about a published list of four locked events and checks what keys and button
 * clicks make it answer. The call to show() is handed to an Asker, so the test body can go on to
 * find the open box, work it through the driver and collect the returned key after waitDone(). The
 * list has to be published before the box is asked. The row, the extra value and whether there was
 * an answer at all are then read from the box's result().
 */
#include "testmain.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "entities/event.h"
#include "intake/raweventsbox.h"
#include "intake/raweventslistmodel.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;
using AppTest::BoxDriver;

namespace {

const char *const LOCKED_MODEL = "LockedRawEventsModelAll";
// One bit far above the low line bits 1, 2 and 4, so OR joins the two without either disturbing
// the other.
constexpr qlonglong WAS_LOCKED = 0x800000;

// The locked-events dialog's question.
Qt::Key askAsTheLockedEventsDialog(RawEventsBox &box)
{
    return box.show(QStringLiteral("ALL LINES"), QString(), QStringLiteral("Handle Selected"),
                    QStringLiteral("Handle All"), QStringLiteral("Delete All"), QString(), QStringLiteral("Quit"),
                    Qt::Key_F5);
}

} // namespace

class TestRawEventsBox : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void answersTheChosenEventsRowOfTheWholeList();
    void consumesEscapeAndEnterAndQuitsWithoutAnAnswer();
    void withoutCaptionsAnswersEscapeAsItIs();

private:
    // Publishes four locked events as "LockedRawEventsModelAll".
    void publishLockedEvents();

    // Outlives the application that lists it.
    std::unique_ptr<RawEventsListModel> m_locked;
};

void TestRawEventsBox::publishLockedEvents()
{
    // Latest first, as the dialog sorts them: start, stop, lap, stop.
    m_locked.reset(new RawEventsListModel);
    // Two rows share the value 4, so a filter on stops leaves rows 1 and 3, whose places in the
    // filtered list (0 and 1) differ from those in the whole list.
    const qlonglong lineBits[] = {1, 4, 2, 4};
    for (int row = 0; row < 4; ++row) {
        auto event = RawEventsListModel::EventPtr::create(QVariant(QStringLiteral("event-%1").arg(row)));
        // Ticks fall as the row rises, from 3600 * 50000 = 180000000 in row 0 to 3597 * 50000 =
        // 179850000 in row 3, which makes the list latest first.
        event->setTicks(qint64(3600 - row) * 50000);
        event->setFlag(WAS_LOCKED | lineBits[row]);
        event->setLogicalChannel(row == 0 ? 0 : 65535);
        m_locked->add(event);
    }
    // The QML context keeps a bare pointer and takes no ownership, so m_locked has to hold the
    // model for as long as QML may read it.
    fixture().engine().rootContext()->setContextProperty(QString::fromLatin1(LOCKED_MODEL), m_locked.get());
}

void TestRawEventsBox::answersTheChosenEventsRowOfTheWholeList()
{
    publishLockedEvents();
    RawEventsBox rawEventsBox;
    Asker<int> asker([&] { return int(askAsTheLockedEventsDialog(rawEventsBox)); });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    QCOMPARE(box->property("headerText").toString(), QStringLiteral("Handle 4 events"));
    QQuickItem *list = BoxDriver::part(box, "listViewRawEvents");
    QCOMPARE(list->property("count").toInt(), 4);

    // Nothing chosen yet.
    driver().press(Qt::Key_F1);
    // Without a chosen row F1 gives no answer and the box stays open; the same key ends it further
    // down, once a row is current.
    QVERIFY(box->isVisible());

    driver().click(box, "buttonStop");
    QCOMPARE(list->property("count").toInt(), 2);
    // The first Down moves onto the list and the second reaches index 1, the last of the two stops
    // left by the filter.
    driver().press(Qt::Key_Down);
    driver().press(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    driver().grab(QStringLiteral("RawEventsBox"));
    driver().press(Qt::Key_F1);

    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), int(Qt::Key_F1));
    QCOMPARE(rawEventsBox.result().key(), int(Qt::Key_F1));
    // The second stop of the filtered list is row 3 of the whole list.
    QCOMPARE(rawEventsBox.result().index(), 3);
    QCOMPARE(rawEventsBox.result().aux().toInt(), 3);
}

void TestRawEventsBox::consumesEscapeAndEnterAndQuitsWithoutAnAnswer()
{
    publishLockedEvents();
    RawEventsBox rawEventsBox;
    Asker<int> asker([&] { return int(askAsTheLockedEventsDialog(rawEventsBox)); });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    // With captions given, none of these six keys may end the question. They are pressed in one
    // go, so a single one getting through would show in the visibility check.
    for (int key : {Qt::Key_Escape, Qt::Key_Menu, Qt::Key_Enter, Qt::Key_Return, Qt::Key_F4, Qt::Key_F5})
        driver().press(key);
    QVERIFY(box->isVisible());
    driver().click(box, "buttonQuit");

    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), 0);
    QVERIFY(!rawEventsBox.result().isAnswered());
    // Quitting leaves index 0, which is also a valid row, so the index means something only after
    // isAnswered() has been asked.
    QCOMPARE(rawEventsBox.result().index(), 0);
    QVERIFY(!rawEventsBox.result().aux().isValid());
}

void TestRawEventsBox::withoutCaptionsAnswersEscapeAsItIs()
{
    publishLockedEvents();
    RawEventsBox rawEventsBox;
    // The captions are left to their defaults here, and Escape then comes back as the answer
    // instead of being swallowed.
    Asker<int> asker([&] { return int(rawEventsBox.show(QStringLiteral("ALL LINES"), QString())); });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    driver().click(box, "buttonLap");
    driver().press(Qt::Key_Escape);

    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), int(Qt::Key_Escape));
    // Escape reports index -1 for the row, while aux still holds 2, the place of the only lap in
    // the whole list.
    QCOMPARE(rawEventsBox.result().index(), -1);
    QCOMPARE(rawEventsBox.result().aux().toInt(), 2);
}

namespace {
const bool registered = DravoTest::registerTest<TestRawEventsBox>("TestRawEventsBox");
}

#include "tst_raweventsbox.moc"
