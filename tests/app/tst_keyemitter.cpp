// The key emitter: its buffer of keys typed ahead, and the key events it
// posts to the focused item of the main window or to a receiver.

#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"
#include "testpage.h"

#include "app/application.h"
#include "devices/systemhw.h"
#include "intake/keyemitter.h"
#include "race/steppedtickclock.h"

#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;

namespace {

// A field that handles the function buttons itself, and a plain text field.
const QByteArray KEY_PAGE = R"(
import QtQuick 2.15

Item {
    objectName: "keyPage"
    width: 400
    height: 200

    Item {
        objectName: "functionField"
        property bool handleFunctionButtons: true
        property var keys: []
        width: 100
        height: 30
        Keys.onPressed: keys = keys.concat(["press " + event.key + " " + event.modifiers])
        Keys.onReleased: keys = keys.concat(["release " + event.key])
    }

    TextInput {
        objectName: "textField"
        y: 40
        width: 100
        height: 30
        text: "abc"
    }
}
)";

// Every key event it receives, as "press <key> <modifiers> <text>" or
// "release <key>".
class KeyRecorder : public QObject
{
public:
    // The object name matters because handleKey looks an ancestor up by it and the test compares
    // against it.
    explicit KeyRecorder(QObject *parent = nullptr, const QString &name = QString()) : QObject(parent)
    {
        setObjectName(name);
    }

    // Returning true for both key events keeps them out of QObject::event, so a press is recorded
    // once, by the object it was sent to. Everything else goes to the base class.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys << QStringLiteral("press %1 %2 %3").arg(key->key()).arg(int(key->modifiers())).arg(key->text());
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keys << QStringLiteral("release %1").arg(static_cast<QKeyEvent *>(event)->key());
            return true;
        }
        return QObject::event(event);
    }

    QStringList keys;
};

// Builds the line KeyRecorder stores for a press, so both formats must change together. An empty
// text leaves a trailing space: press(49) gives "press 49 0 ".
QString press(int key, int modifiers = 0, const QString &text = QString())
{
    return QStringLiteral("press %1 %2 %3").arg(key).arg(modifiers).arg(text);
}

QString release(int key)
{
    return QStringLiteral("release %1").arg(key);
}

} // namespace

// The tests of the buffer and of handleKey use an emitter of their own, so no keys are left over
// between them. The tests of posting go through app().keyEmitter(), which picks its target from
// the focus of the main window; they therefore set that focus before they emit.
class TestKeyEmitter : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void takesPushedKeysFirst();
    void isIdleForFollowsTheClock();
    void handleKeyReplaysIntoTheNamedAncestor_data();
    void handleKeyReplaysIntoTheNamedAncestor();
    void getKeyFromString_data();
    void getKeyFromString();
    void emitKeyChoosesItsTargets_data();
    void emitKeyChoosesItsTargets();
    void emitKeyWithoutAFocusItemPostsNothing();
    void pressKeyCarriesItsText();
    void sendKeyDeletesOrInserts();
};

void TestKeyEmitter::takesPushedKeysFirst()
{
    KeyEmitter emitter;
    // An empty buffer answers 0 instead of blocking or failing, so 0 cannot stand for a key.
    QCOMPARE(emitter.take(), 0);
    emitter.pushTimed(7);
    // The 5 goes in after the 7 but comes out before it: pushed keys overtake timed ones, and the
    // timed ones keep their own order.
    emitter.push(5);
    QVERIFY(!emitter.isContainingNumbers());
    // The plain codes 7 and 5 above are not digits to isContainingNumbers; Qt::Key_3, which is 51,
    // is.
    emitter.pushTimed(Qt::Key_3);
    QVERIFY(emitter.isContainingNumbers());
    QCOMPARE(emitter.take(), 5);
    QCOMPARE(emitter.take(), 7);
    QCOMPARE(emitter.take(), int(Qt::Key_3));
    QCOMPARE(emitter.take(), 0);
}

void TestKeyEmitter::isIdleForFollowsTheClock()
{
    // The emitter is never handed this clock, so the clock has to be in place before the emitter
    // is used and stay alive as long as the test steps it.
    SteppedTickClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    KeyEmitter emitter;
    // An emitter that has not yet seen a key counts as idle.
    QVERIFY(emitter.isIdleFor(100));
    emitter.pushTimed(Qt::Key_1);
    QVERIFY(!emitter.isIdleFor(100));
    // The bound for the argument 100 is 5000 on this clock and is inclusive: 4999 after the key
    // the emitter is still busy, one step later it is idle.
    clock.advance(4999);
    QVERIFY(!emitter.isIdleFor(100));
    clock.advance(1);
    QVERIFY(emitter.isIdleFor(100));

    // A key from the control restarts the idle time as well. clearKeys drops the keys but not the
    // time of the last one, so the emitter stays busy with an empty buffer.
    emitter.pushTimedFromControl(Qt::Key_F16);
    emitter.clearKeys();
    QVERIFY(!emitter.isIdleFor(100));
    // The clock set back: the last key lies in the future.
    clock.jumpTo(clock.now() - 50000);
    // A negative elapsed time has to count as idle, or the emitter would stay busy until the clock
    // had caught up with the old key time.
    QVERIFY(emitter.isIdleFor(100));
}

void TestKeyEmitter::handleKeyReplaysIntoTheNamedAncestor_data()
{
    // An empty parentName keeps the receiver itself as the target. Otherwise the search goes up
    // the parent chain and ends at the topmost object if no name matches.
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("altPressed");

    QTest::newRow("no name: the receiver") << QString() << "leaf" << false;
    QTest::newRow("the named ancestor") << "page" << "page" << false;
    QTest::newRow("a name nobody has: the topmost") << "nobody" << "top" << false;
    QTest::newRow("the keypad's Alt held") << QString() << "leaf" << true;
}

void TestKeyEmitter::handleKeyReplaysIntoTheNamedAncestor()
{
    QFETCH(QString, parentName);
    QFETCH(QString, target);
    QFETCH(bool, altPressed);

    // The chain is leaf, page, top. Only top is on the stack; it owns page, which owns leaf, so
    // both are deleted with it.
    KeyRecorder top(nullptr, QStringLiteral("top"));
    auto *page = new KeyRecorder(&top, QStringLiteral("page"));
    auto *leaf = new KeyRecorder(page, QStringLiteral("leaf"));
    // This state belongs to the shared application, not to the local emitter. It is set back
    // before the first comparison, because a failing QCOMPARE returns at once and would leave Alt
    // held for later tests.
    app().systemHw()->setIsAltPressed(altPressed);
    KeyEmitter emitter;
    // handleKey takes no key argument: what it delivers is what was buffered here.
    emitter.pushTimed(Qt::Key_1);
    emitter.pushTimed(Qt::Key_Return);

    emitter.handleKey(leaf, true, parentName);
    app().systemHw()->setIsAltPressed(false);

    // Delivered at once, oldest first; the buffer is empty.
    const int alt = altPressed ? int(Qt::AltModifier) : 0;
    // Each key is released before the next is pressed. The text is the name of the key, so Return
    // carries "Return" and not a carriage return character.
    const QStringList replayed{press(Qt::Key_1, alt, QStringLiteral("1")), release(Qt::Key_1),
                               press(Qt::Key_Return, alt, QStringLiteral("Return")), release(Qt::Key_Return)};
    // The two recorders that are not the target must stay empty, which shows that the events
    // neither travel up the chain nor arrive twice.
    for (KeyRecorder *recorder : {&top, page, leaf})
        QCOMPARE(recorder->keys, recorder->objectName() == target ? replayed : QStringList());
    QCOMPARE(emitter.take(), 0);
}

void TestKeyEmitter::getKeyFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");

    // The literal is the value of Qt::Key_F5, which ties the result to Qt's numbering and not just
    // to a name.
    QTest::newRow("F5") << "F5" << 0x01000034;
    QTest::newRow("Esc") << "Esc" << int(Qt::Key_Escape);
    QTest::newRow("a digit") << "7" << int(Qt::Key_7);
    // The modifier is kept in the same integer: 0x08000000 for Alt and 0x01000032 for F3 give
    // 0x09000032.
    QTest::newRow("with a modifier") << "Alt+F3" << int(Qt::AltModifier | Qt::Key_F3);
    QTest::newRow("empty") << "" << 0;
}

void TestKeyEmitter::getKeyFromString()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QCOMPARE(app().keyEmitter().getKeyFromString(text), key);
}

// A pair is one press with its release. The field and the receiver are counted separately, since a
// function button may go to both.
void TestKeyEmitter::emitKeyChoosesItsTargets_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("handleFunctionButtons");
    QTest::addColumn<bool>("withReceiver");
    QTest::addColumn<bool>("fromAWorker");
    QTest::addColumn<int>("fieldPairs");
    QTest::addColumn<int>("receiverPairs");

    QTest::newRow("F5: the field that handles it, then the receiver") << int(Qt::Key_F5) << true << true << false
                                                                      << 1 << 1;
    QTest::newRow("F5 from a worker: the same") << int(Qt::Key_F5) << true << true << true << 1 << 1;
    QTest::newRow("F5, no receiver: the field only") << int(Qt::Key_F5) << true << false << false << 1 << 0;
    QTest::newRow("F5 to a field that does not handle it: the receiver")
        << int(Qt::Key_F5) << false << true << false << 0 << 1;
    // The field does not claim function buttons here, yet it gets the key: without a receiver the
    // focus object is the fallback.
    QTest::newRow("no receiver: the focus object") << int(Qt::Key_F5) << false << false << false << 1 << 0;
    QTest::newRow("a digit is no function button: the receiver")
        << int(Qt::Key_4) << true << true << false << 0 << 1;
}

void TestKeyEmitter::emitKeyChoosesItsTargets()
{
    QFETCH(int, key);
    QFETCH(bool, handleFunctionButtons);
    QFETCH(bool, withReceiver);
    QFETCH(bool, fromAWorker);
    QFETCH(int, fieldPairs);
    QFETCH(int, receiverPairs);

    AppTest::TestPage page(fixture().engine(), driver().mainItem(), KEY_PAGE);
    QQuickItem *field = page.item("functionField");
    QVERIFY(field);
    field->setProperty("handleFunctionButtons", handleFunctionButtons);
    field->forceActiveFocus();
    // emitKey chooses by the active focus item, so the rows mean nothing unless the field really
    // has the focus.
    QCOMPARE(driver().window()->activeFocusItem(), field);
    KeyRecorder receiver;
    KeyEmitter &emitter = app().keyEmitter();
    QObject *target = withReceiver ? &receiver : nullptr;

    // The call comes from another thread here, but the expected events are the same, because the
    // field and the receiver live on this one.
    if (fromAWorker) {
        Asker<bool> worker([&] {
            emitter.emitKey(Qt::Key(key), target, true);
            return true;
        });
        QVERIFY(worker.waitDone());
    } else {
        emitter.emitKey(Qt::Key(key), target, true);
    }

    // The third argument of emitKey, true in both calls, shows up as the Alt modifier. The field's
    // lines have no text part because its QML handlers store only the key and the modifiers.
    const QString pressed = QStringLiteral("press %1 %2").arg(key).arg(int(Qt::AltModifier));
    QStringList fieldKeys;
    for (int pair = 0; pair < fieldPairs; ++pair)
        fieldKeys << pressed << release(key);
    DRAVO_TRY_COMPARE(field->property("keys").toStringList(), fieldKeys);
    QStringList receiverKeys;
    // The text is the key's name without the modifier, "F5" or "4", although the press itself
    // carries Alt.
    for (int pair = 0; pair < receiverPairs; ++pair)
        receiverKeys << press(key, Qt::AltModifier, QKeySequence(key).toString()) << release(key);
    DRAVO_TRY_COMPARE(receiver.keys, receiverKeys);
}

void TestKeyEmitter::emitKeyWithoutAFocusItemPostsNothing()
{
    // Another window takes the focus: the main window has no focus item.
    QQuickWindow other;
    other.show();
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // This is the precondition of the test: without a focus item all three calls must send
    // nothing, even though they are given a receiver.
    QCOMPARE(driver().window()->activeFocusItem(), nullptr);

    KeyRecorder receiver;
    app().keyEmitter().emitKey(Qt::Key_F5, &receiver);
    app().keyEmitter().pressKey(Qt::Key_1, &receiver);
    app().keyEmitter().releaseKey(Qt::Key_1, &receiver);
    // A key posted meanwhile would be there after a round of the event loop.
    QCoreApplication::sendPostedEvents();
    QVERIFY(receiver.keys.isEmpty());
}

void TestKeyEmitter::pressKeyCarriesItsText()
{
    AppTest::TestPage page(fixture().engine(), driver().mainItem(), KEY_PAGE);
    QQuickItem *textField = page.item("textField");
    // The receiver gets the keys, but the window still needs a focus item, or pressKey would post
    // nothing.
    textField->forceActiveFocus();
    KeyRecorder receiver;
    app().keyEmitter().pressKey(Qt::Key_A, &receiver);
    // A text passed in replaces only the text of the event; the key stays Key_A. Without one the
    // name "A" is used.
    app().keyEmitter().pressKey(Qt::Key_A, &receiver, QStringLiteral("z"));
    app().keyEmitter().releaseKey(Qt::Key_A, &receiver);
    DRAVO_TRY_COMPARE(receiver.keys, (QStringList{press(Qt::Key_A, 0, QStringLiteral("A")),
                                             press(Qt::Key_A, 0, QStringLiteral("z")), release(Qt::Key_A)}));
}

void TestKeyEmitter::sendKeyDeletesOrInserts()
{
    AppTest::TestPage page(fixture().engine(), driver().mainItem(), KEY_PAGE);
    QQuickItem *textField = page.item("textField");
    textField->forceActiveFocus();
    // With the cursor behind the "c", 0x7F must remove the character before it. Deleting forwards
    // would leave "abc" unchanged.
    textField->setProperty("cursorPosition", 3);
    KeyEmitter &emitter = app().keyEmitter();

    emitter.sendKey(QString(QChar(0x7F)));
    DRAVO_TRY_COMPARE(textField->property("text").toString(), QStringLiteral("ab"));
    // A string of several characters is inserted whole at the cursor, which the deletion left
    // behind "ab".
    emitter.sendKey(QStringLiteral("xy"));
    DRAVO_TRY_COMPARE(textField->property("text").toString(), QStringLiteral("abxy"));
    // The receiver is not used while the window has a focus item.
    KeyRecorder receiver;
    emitter.sendKey(QStringLiteral("!"), &receiver);
    DRAVO_TRY_COMPARE(textField->property("text").toString(), QStringLiteral("abxy!"));
}

namespace {
// The constant exists only for its initializer, which registers the class while the program's
// static objects are set up.
const bool registered = DravoTest::registerTest<TestKeyEmitter>("TestKeyEmitter");
}

#include "tst_keyemitter.moc"
