/*
 * Puts questions to the message box and compares what the blocking call returns with the key or
 * click that ended it. A question usually runs in an Asker, so that the test thread stays free to
 * find the open box, press keys and then wait for the result. Where the call blocks the GUI thread
 * itself, the answer is registered with answerWhenOpen beforehand and given while the box is open.
 * Some tests use the application's shared box, others a local MsgBox with a form set in advance.
 */
#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "app/msgbox.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;

namespace {

// The answer of a question asked on a worker thread: the key of show, or
// for sure 1 (true) or 0.
using Question = std::function<int(MsgBox &)>;

} // namespace

// QTest columns keep their values in a QVariant, which needs the type declared. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Question)

class TestMessageBox : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by name: the slot with the suffix _data runs first and
    // fills the rows, so both must be renamed together.
    void answersByKey_data();
    void answersByKey();
    void sureOnTheGuiThreadShowsItsQuestionAndTakesAClick();
    void timedNoticeClosesOnItsTimerOrAtOnceOnEnter_data();
    void timedNoticeClosesOnItsTimerOrAtOnceOnEnter();
    void applicationShowsItsTimedNoticeFromAnyThread();
    void presetBoxServesQuestionAfterQuestion();
    void presetWithoutTheFunctionAnswersTheEscapeKey();
    void setsTitleAndSubTitleOfAnOpenBox();
    void theOlderBoxTakesTheKeysAgainWhenTheNewerCloses();
    void qmlAsksWithTheKeysItPasses();
};

void TestMessageBox::answersByKey_data()
{
    QTest::addColumn<Question>("question");
    // Every key but the last leaves the box open; the last closes it.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("answer");

    // Maps the bool to 1 or 0 so that sure and show can share the int column.
    const Question sure = [](MsgBox &box) { return box.sure(QStringLiteral("Delete all?")) ? 1 : 0; };
    QTest::newRow("sure: F2") << sure << QList<int>{Qt::Key_F2} << 1;
    QTest::newRow("sure: Enter") << sure << QList<int>{Qt::Key_Enter} << 1;
    QTest::newRow("sure: Return") << sure << QList<int>{Qt::Key_Return} << 1;
    QTest::newRow("sure: F3") << sure << QList<int>{Qt::Key_F3} << 0;
    QTest::newRow("sure: Escape") << sure << QList<int>{Qt::Key_Escape} << 0;
    QTest::newRow("sure: Menu") << sure << QList<int>{Qt::Key_Menu} << 0;
    QTest::newRow("sure: F1, F4, F5 ignored") << sure << QList<int>{Qt::Key_F1, Qt::Key_F4, Qt::Key_F5, Qt::Key_F2}
                                              << 1;

    // The captions belong to F1, F2 and F3 in that order. F1 is empty here, so pressing it must
    // leave the box open. The escape and confirm keys keep their defaults.
    const Question yesNo = [](MsgBox &box) {
        return int(box.show(QStringLiteral("Save?"), QString(), QStringLiteral("Yes"), QStringLiteral("No")));
    };
    QTest::newRow("captions, escape key 0: Escape and Menu ignored")
        << yesNo << QList<int>{Qt::Key_Escape, Qt::Key_Menu, Qt::Key_F1, Qt::Key_F3} << int(Qt::Key_F3);
    QTest::newRow("captions, confirm key 0: Enter ignored")
        << yesNo << QList<int>{Qt::Key_Enter, Qt::Key_Return, Qt::Key_F2} << int(Qt::Key_F2);
    // The last two arguments are the escape key and then the confirm key: Escape returns F3 and
    // Enter returns F2, never the pressed key itself.
    const Question withKeys = [](MsgBox &box) {
        return int(box.show(QStringLiteral("Save?"), QString(), QStringLiteral("Yes"), QStringLiteral("No"),
                            QString(), QString(), Qt::Key_F3, Qt::Key_F2));
    };
    QTest::newRow("escape key F3: Escape answers F3") << withKeys << QList<int>{Qt::Key_Escape} << int(Qt::Key_F3);
    QTest::newRow("confirm key F2: Enter answers F2") << withKeys << QList<int>{Qt::Key_Enter} << int(Qt::Key_F2);
    const Question threeCaptions = [](MsgBox &box) {
        return int(box.show(QStringLiteral("Which?"), QStringLiteral("One"), QStringLiteral("Two"),
                            QStringLiteral("Three"), QStringLiteral("Four"), QStringLiteral("Five")));
    };
    QTest::newRow("F1 with a caption; F4 and F5 never answer")
        << threeCaptions << QList<int>{Qt::Key_F4, Qt::Key_F5, Qt::Key_F1} << int(Qt::Key_F1);

    // Without captions the keys passed here do not count: Escape returns Escape, not F5, and F2
    // has no caption to answer for, so it leaves the box open.
    const Question noCaptions = [](MsgBox &box) {
        return int(box.show(QStringLiteral("Done"), QString(), QString(), QString(), QString(), QString(),
                            Qt::Key_F5, Qt::Key_F2));
    };
    // The key goes into the row name in hexadecimal to tell the four rows apart.
    for (int key : {Qt::Key_Escape, Qt::Key_Menu, Qt::Key_Enter, Qt::Key_Return})
        QTest::addRow("no captions: key %x closes with itself", key) << noCaptions << QList<int>{Qt::Key_F2, key}
                                                                     << key;
}

void TestMessageBox::answersByKey()
{
    QFETCH(Question, question);
    QFETCH(QList<int>, keys);
    QFETCH(int, answer);

    MsgBox &messageBox = app().messageBox();
    // The lambda holds references to locals of this test, so the question has to end before the
    // test returns.
    Asker<int> asker([&] { return question(messageBox); });
    // A QPointer turns null when the item is deleted, which the last check of this test relies on.
    QPointer<QQuickItem> box = driver().waitForOpenBox();
    QVERIFY(box);
    QVERIFY(driver().pressKeepingOpen(box, keys));
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), answer);
    // The form goes once the question is over.
    DRAVO_TRY_VERIFY(box.isNull());
}

void TestMessageBox::sureOnTheGuiThreadShowsItsQuestionAndTakesAClick()
{
    QString header;
    QStringList captions;
    // Has to be registered before sure is called: that call returns only after an answer, so
    // nothing below it could give one.
    driver().answerWhenOpen([&](QQuickItem *box) {
        header = box->property("headerText").toString();
        captions << box->property("textF1").toString() << box->property("textF2").toString()
                 << box->property("textF3").toString();
        driver().click(box, "buttonF2");
    });

    QVERIFY(app().messageBox().sure());

    // No title was passed, so the line before the break is empty.
    QCOMPARE(header, QStringLiteral("\nAre you sure?"));
    QCOMPARE(captions, (QStringList{QString(), QStringLiteral("Yes"), QStringLiteral("No")}));
}

// Key 0 presses nothing. Answer -1 says that the key must leave the notice open, after which the
// test closes it with Escape. The 60000 ms rows keep the timer from being what closes the box.
void TestMessageBox::timedNoticeClosesOnItsTimerOrAtOnceOnEnter_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");

    // A notice closed by its timer reports 0, which no key does.
    QTest::newRow("its timer") << 50 << 0 << 0;
    QTest::newRow("Enter before the timer") << 60000 << int(Qt::Key_Enter) << int(Qt::Key_Enter);
    QTest::newRow("F2 does nothing, Escape closes") << 60000 << int(Qt::Key_F2) << -1;
}

void TestMessageBox::timedNoticeClosesOnItsTimerOrAtOnceOnEnter()
{
    QFETCH(int, timeout);
    QFETCH(int, key);
    QFETCH(int, answer);

    MsgBox &messageBox = app().messageBox();
    // The result of show is not used here; the answer is read from the form's signal, and true
    // only gives the Asker something to return.
    Asker<bool> asker([&] {
        messageBox.show(QStringLiteral("Saved"), timeout);
        return true;
    });
    QQuickItem *box = driver().waitForOpenBox();
    QVERIFY(box);
    // A spy counts only what is emitted after its creation, so it comes before the first key.
    QSignalSpy answers(box, SIGNAL(setResult(int)));
    if (key != 0)
        driver().press(key);
    if (answer < 0) {
        QVERIFY(box->isVisible());
        driver().press(Qt::Key_Escape);
        answer = Qt::Key_Escape;
    }
    QVERIFY(asker.waitDone());
    // Exactly one answer is allowed, whether it came from the timer or from a key.
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.at(0).at(0).toInt(), answer);
}

void TestMessageBox::applicationShowsItsTimedNoticeFromAnyThread()
{
    // The notice waits in a local loop on the GUI thread: answer from inside it.
    QString header;
    // Stays 0 if the form has no visibleTimer, and the comparison with 30000 then fails.
    int interval = 0;
    bool answered = false;
    driver().answerWhenOpen([&](QQuickItem *box) {
        header = box->property("headerText").toString();
        if (QObject *timer = box->findChild<QObject *>(QStringLiteral("visibleTimer")))
            interval = timer->property("interval").toInt();
        driver().press(Qt::Key_Return);
        answered = true;
    });
    Application &application = app();
    Asker<bool> emitter([&] {
        emit application.showMessageBox(QStringLiteral("Repetition time is not valid"), 30000);
        return true;
    });
    // The emitter goes on at once; the notice opens on the GUI thread.
    QVERIFY(emitter.waitDone());
    DRAVO_TRY_VERIFY(answered);
    QCOMPARE(header, QStringLiteral("Repetition time is not valid"));
    QCOMPARE(interval, 30000);
    DRAVO_TRY_VERIFY(driver().openBox() == nullptr);
}

void TestMessageBox::presetBoxServesQuestionAfterQuestion()
{
    QPointer<QObject> form = driver().makeForm("addMessageBox");
    QVERIFY(form);
    MsgBox local;
    local.setMessageBox(form);

    // The middle question is answered with F3 and the others with F2, giving true, false, true. An
    // answer left over from the question before would show up.
    for (int question = 0; question < 3; ++question) {
        Asker<bool> asker([&] { return local.sure(QStringLiteral("Question %1").arg(question)); });
        QQuickItem *box = driver().waitForOpenBox();
        // The box on screen must be the form set above, not a newly made one.
        QCOMPARE(box, form.data());
        QVERIFY(box->property("headerText").toString().startsWith(QStringLiteral("Question %1").arg(question)));
        driver().press(question == 1 ? Qt::Key_F3 : Qt::Key_F2);
        QVERIFY(asker.waitDone());
        QCOMPARE(asker.result(), question != 1);
        // Lets pending events run, a deferred deletion among them, before checking that the form
        // outlives its question.
        QTest::qWait(0);
        QVERIFY(form);
    }
}

void TestMessageBox::presetWithoutTheFunctionAnswersTheEscapeKey()
{
    // A plain QObject lacks the signals and the function that a box form has, so show cannot open
    // anything and has to come back by itself with the escape key, here F5.
    QObject notABox;
    MsgBox local;
    local.setMessageBox(&notABox);

    // Each message is announced before the call, and Qt Test also fails the test if an announced
    // one does not come.
    QTest::ignoreMessage(QtWarningMsg, "QObject::connect: No such signal QObject::closing()");
    QTest::ignoreMessage(QtWarningMsg, "QObject::connect: No such signal QObject::setResult(int)");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QMetaObject::invokeMethod: No such method "
                                                          "QObject::setVisible\\("));
    QTest::ignoreMessage(QtDebugMsg, "setVisible MsgBox false");
    QCOMPARE(local.show(QStringLiteral("Title"), QStringLiteral("A"), QString(), QString(), QString(), QString(),
                        Qt::Key_F5),
             Qt::Key_F5);
}

void TestMessageBox::setsTitleAndSubTitleOfAnOpenBox()
{
    MsgBox &messageBox = app().messageBox();
    QObject *form = driver().makeForm("addMessageBox");
    QVERIFY(messageBox.setTitle(form, QStringLiteral("Printing")));
    QVERIFY(messageBox.setSubTitle(form, QStringLiteral("page 2")));
    // Title and subtitle share one header text, joined by a line break. It is polled, as the
    // change need not be visible when the setters return.
    DRAVO_TRY_COMPARE(form->property("headerText").toString(), QStringLiteral("Printing\npage 2"));
    QVERIFY(!messageBox.setTitle(nullptr, QStringLiteral("x")));
    delete form;
}

void TestMessageBox::theOlderBoxTakesTheKeysAgainWhenTheNewerCloses()
{
    MsgBox &messageBox = app().messageBox();
    Asker<bool> older([&] { return messageBox.sure(QStringLiteral("Older")); });
    QQuickItem *olderBox = driver().waitForOpenBox();
    QVERIFY(olderBox);
    Asker<bool> newer([&] { return messageBox.sure(QStringLiteral("Newer")); });
    // Waits until the newer box is the open one; a key pressed earlier could answer the older
    // question.
    DRAVO_TRY_VERIFY(driver().openBox() != olderBox);

    driver().press(Qt::Key_F2);
    QVERIFY(newer.waitDone());
    QVERIFY(newer.result());
    // The F2 must have reached the newer box alone, leaving the older question waiting.
    QVERIFY(!older.isDone());

    driver().press(Qt::Key_F3);
    QVERIFY(older.waitDone());
    QVERIFY(!older.result());
}

void TestMessageBox::qmlAsksWithTheKeysItPasses()
{
    // Registered first because evaluate blocks until the box is answered. Escape then yields F3,
    // the seventh argument.
    driver().answerWhenOpen([&](QQuickItem *) { driver().press(Qt::Key_Escape); });
    QQmlExpression expression(fixture().engine().rootContext(), nullptr,
                              QStringLiteral("messageBox.show(\"Save?\", \"\", \"Yes\", \"No\", \"\", \"\", "
                                             "Qt.Key_F3, Qt.Key_F2)"));
    const QVariant answer = expression.evaluate();
    // A failed expression gives an invalid value that toInt would turn into 0, so the error is
    // reported first.
    QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    QCOMPARE(answer.toInt(), int(Qt::Key_F3));
}

namespace {
// The variable exists for its initialiser, which registers the test class during program start.
const bool registered = DravoTest::registerTest<TestMessageBox>("TestMessageBox");
}

#include "tst_messagebox.moc"
