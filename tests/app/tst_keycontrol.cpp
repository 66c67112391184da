// Typed entries as a timing worker makes them: a worker thread blocked in
// getInt, getText or getTime on a LineInput of a real page of the main
// window, and the operator's keys sent to the window on the GUI thread.
//
// An entry ends on the first key that wakes its worker (when the field then
// holds an accepted value), so the key the worker reports tells which key
// ended it: a key that should have woken nothing would be reported instead
// of the last one.

#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"
#include "testpage.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"

#include <QKeySequence>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;

namespace {

const QByteArray ENTRY_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    objectName: "entryPage"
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

constexpr KeyMask bit(int n)
{
    return KeyMask(1) << n;
}

constexpr KeyMask ESCAPE = bit(0);
constexpr KeyMask BDISP = bit(2);
constexpr KeyMask F1 = bit(7);
constexpr KeyMask F2 = bit(8);
constexpr KeyMask F3 = bit(9);
constexpr KeyMask MENU = bit(33);
// The bib entry of the timing programs: Escape, F16, Up, Down, F1 to F5 and
// two bits without a meaning.
constexpr KeyMask BIB_ENTRY = 0x13039F;
constexpr int SOFTWARE_TIMER = 7;

struct Outcome
{
    boost::optional<quint32> value;
    Qt::Key key = Qt::Key(0);
    bool alt = false;
};

boost::optional<quint32> optionalUint(const QVariant &value)
{
    return value.isValid() ? boost::optional<quint32>(value.toUInt()) : boost::none;
}

// For readable failures.
QVariant variantOf(const boost::optional<quint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Ends an entry that a failed test leaves open, so its worker can finish
// before the control and the page go.
template <class R>
class EndsEntry
{
public:
    EndsEntry(KeyControl &control, Asker<R> &asker) : m_control(control), m_asker(asker) {}
    ~EndsEntry()
    {
        if (!m_asker.isDone())
            m_control.setQuit(boost::none, true, false);
        m_asker.waitDone();
    }

private:
    KeyControl &m_control;
    Asker<R> &m_asker;
};

// A field made in C++, for what QML cannot show: on which thread the control
// reads displayText, and what a key does while the worker waits on that read.
class ProbeField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString displayText READ displayText)

public:
    explicit ProbeField(QObject *parent) : QObject(parent) {}

    QString displayText()
    {
        readers.append(QThread::currentThread());
        if (onRead)
            onRead();
        return texts.isEmpty() ? QString() : texts.takeFirst();
    }

    QList<QThread *> readers;
    QStringList texts;
    std::function<void()> onRead;

signals:
    void keyPressed(int key, int modifiers);

public slots:
    void selectAll() {}
    void setKeyFilter(QVariant) {}
    void setText(QVariant) {}
    void setFocus(QVariant) {}
    void setError() {}
    void setActiveFocus() {}
    void setEditActive(QVariant isActive, QVariant, QVariant, QVariant, QVariant) { active = isActive.toBool(); }

public:
    bool active = false;
};

// Counts the reads of the field that the worker has had served on the GUI
// thread, so a test types on only once the worker has looked at the field:
// each read is a call delivered to the control, besides one call per key the
// field reports and, when the watch starts before the entry, the one that
// links the field.
class ReadWatch : public QObject
{
public:
    ReadWatch(KeyControl &control, QObject *field, int linkCalls = 1)
        : m_keys(field, SIGNAL(keyPressed(int, int)))
        , m_linkCalls(linkCalls)
    {
        control.installEventFilter(this);
    }

    int reads() const { return m_calls - m_keys.count() - m_linkCalls; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++m_calls;
        return false;
    }

private:
    QSignalSpy m_keys;
    const int m_linkCalls;
    int m_calls = 0;
};

} // namespace

Q_DECLARE_METATYPE(KeyMask)

class TestKeyControl : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void getIntEndsOnItsKeys_data();
    void getIntEndsOnItsKeys();
    void keysTypedAheadAreReplayedIntoTheField_data();
    void keysTypedAheadAreReplayedIntoTheField();
    void zeroTimeOutWithAPresetReturnsAtOnce();
    void aNewBindingReportsEachKeyOnce();
    void timeOutEndsOnlyWhileNoKeyWasPressed_data();
    void timeOutEndsOnlyWhileNoKeyWasPressed();
    void aTimeOutBeforeTheFieldShowsStillEndsTheEntry();
    void getTextEndsOnItsFirstWakeUp_data();
    void getTextEndsOnItsFirstWakeUp();
    void getTimeModeFourShowsTheFieldZeroed();
    void getTimeEscapeWithoutAPresetWaitsForATime();
    void getTimeEndsOnAQuitWithOrWithoutAPreset_data();
    void getTimeEndsOnAQuitWithOrWithoutAPreset();
    void setQuitFromTheGuiThreadReturnsAfterTheEntryEnded();
    void setQuitWithAKeyKeepsTheTypedValue();
    void closeEndsAnEntryWhosePageIsGoneAndEveryLaterOne();
    void theFieldIsReadOnTheGuiThreadOnly();
    void theGuiThreadNeverWritesTheWorkersVariables();
    void aKeyTypedWhileAnEntryEndsReachesTheNextEntry();

private:
    // The entry page in the main window, its field focused.
    std::unique_ptr<AppTest::TestPage> makePage();
    QQuickItem *field() const { return m_page->item("field"); }
    void step(const QString &keys);
    bool waitForActiveField();

    std::unique_ptr<AppTest::TestPage> m_page;
};

std::unique_ptr<AppTest::TestPage> TestKeyControl::makePage()
{
    auto page = std::make_unique<AppTest::TestPage>(fixture().engine(), driver().mainItem(), ENTRY_PAGE);
    if (QQuickItem *field = page->item("field"))
        field->forceActiveFocus();
    return page;
}

// "type:<text>", a modifier alone ("Alt", "Shift"), or a key with its
// modifiers in portable text ("Alt+F3", "Esc", "Return"). With "|read"
// after it, the step wakes the worker, which reads the field and goes on
// waiting.
void TestKeyControl::step(const QString &keys)
{
    QQuickWindow *window = driver().window();
    if (keys.startsWith(QLatin1String("type:"))) {
        driver().type(keys.mid(5));
    } else if (keys == QLatin1String("Alt")) {
        QTest::keyClick(window, Qt::Key_Alt);
    } else if (keys == QLatin1String("Shift")) {
        QTest::keyClick(window, Qt::Key_Shift);
    } else {
        const int combined = QKeySequence::fromString(keys, QKeySequence::PortableText)[0];
        QTest::keyClick(window, Qt::Key(combined & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(combined & int(Qt::KeyboardModifierMask)));
    }
}

bool TestKeyControl::waitForActiveField()
{
    return DravoTest::waitFor([this] { return field()->property("isEditActive").toBool(); }, 5000);
}

void TestKeyControl::getIntEndsOnItsKeys_data()
{
    QTest::addColumn<QVariant>("preset");
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<KeyMask>("exitMask");
    QTest::addColumn<KeyMask>("endMask");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("bdispEnds");
    QTest::addColumn<bool>("fastBar");
    QTest::addColumn<QString>("fieldText");
    // Every step but the last leaves the worker waiting; "|read" marks a
    // step after which the worker has read the field (see step).
    QTest::addColumn<QStringList>("steps");
    // The field's selected text before the last step; empty: not looked at.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    // What the key emitter holds afterwards (its first key; 0: nothing).
    QTest::addColumn<int>("buffered");

    const QVariant none;
    QTest::newRow("Escape outside the exit mask selects the text and waits")
        << none << none << none << F2 << KeyMask(0) << 0 << false << false << "123"
        << QStringList{"Esc", "Return"} << "123" << QVariant(123u) << int(Qt::Key_Return) << false << 0;
    QTest::newRow("Escape in the exit mask cancels to the preset")
        << QVariant(9u) << none << none << ESCAPE << KeyMask(0) << 0 << false << false << "123"
        << QStringList{"Esc"} << "" << QVariant(9u) << int(Qt::Key_Escape) << false << 0;
    QTest::newRow("Menu in the exit mask cancels and reports Menu")
        << none << none << none << (ESCAPE | bit(1) | MENU) << KeyMask(0) << 0 << false << false << "55"
        << QStringList{"Menu"} << "" << QVariant(0u) << int(Qt::Key_Menu) << false << 0;
    QTest::newRow("Alt or Shift alone wake nothing")
        << none << none << none << F2 << KeyMask(0) << 0 << false << false << "5"
        << QStringList{"Alt", "Shift", "F2"} << "" << QVariant(5u) << int(Qt::Key_F2) << false << 0;
    QTest::newRow("keys outside the filter wake nothing")
        << none << none << none << F2 << KeyMask(0) << 0 << false << false << "5"
        << QStringList{"F4", "Down", "Up", "F1", "F2"} << "" << QVariant(5u) << int(Qt::Key_F2) << false << 0;
    QTest::newRow("an empty field with a minimum waits")
        << none << QVariant(1u) << none << KeyMask(0) << KeyMask(0) << 0 << false << false << ""
        << QStringList{"Return|read", "type:7", "Enter"} << "" << QVariant(7u) << int(Qt::Key_Enter) << false << 0;
    QTest::newRow("an empty field without a minimum gives no value")
        << none << none << none << KeyMask(0) << KeyMask(0) << 0 << false << false << "" << QStringList{"Return"}
        << "" << none << int(Qt::Key_Return) << false << 0;
    QTest::newRow("0012 between 1 and 59999 gives 12")
        << none << QVariant(1u) << QVariant(59999u) << BIB_ENTRY << KeyMask(0) << 0 << false << false << ""
        << QStringList{"type:0012", "Return"} << "" << QVariant(12u) << int(Qt::Key_Return) << false << 0;
    QTest::newRow("letters wait")
        << none << QVariant(1u) << QVariant(59999u) << BIB_ENTRY << KeyMask(0) << 0 << false << false << ""
        << QStringList{"type:ab", "Return|read", "Backspace", "Backspace", "type:0012", "Down"} << "" << QVariant(12u)
        << int(Qt::Key_Down) << false << 0;
    QTest::newRow("above the maximum waits")
        << none << none << QVariant(100u) << KeyMask(0) << KeyMask(0) << 0 << false << false << ""
        << QStringList{"type:101", "Return|read", "Backspace", "Return"} << "" << QVariant(10u) << int(Qt::Key_Return)
        << false << 0;
    QTest::newRow("F3 is dropped while the fast bar shows, Alt+F3 passes")
        << none << none << none << F3 << KeyMask(0) << 0 << false << true << "5" << QStringList{"F3", "Alt+F3"}
        << "" << QVariant(5u) << int(Qt::Key_F3) << true << 0;
    QTest::newRow("F3 passes without the fast bar")
        << none << none << none << F3 << KeyMask(0) << 0 << false << false << "5" << QStringList{"F3"} << ""
        << QVariant(5u) << int(Qt::Key_F3) << false << 0;
    QTest::newRow("a key of the end mask ends without reading the field")
        << QVariant(4u) << none << none << KeyMask(0) << F1 << 0 << false << false << "ab" << QStringList{"F1"}
        << "" << QVariant(4u) << int(Qt::Key_F1) << false << 0;
    QTest::newRow("F16 that ends leaves it to the worker")
        << none << none << none << BDISP << KeyMask(0) << KeyControl::MODE_KEEP_KEYS << true << false << "5"
        << QStringList{"F16"} << "" << none << int(Qt::Key_F16) << false << int(Qt::Key_F16);
    QTest::newRow("F16 that does not end confirms")
        << none << none << none << BDISP << KeyMask(0) << 0 << false << false << "5" << QStringList{"F16"} << ""
        << QVariant(5u) << int(Qt::Key_F16) << false << 0;
}

void TestKeyControl::getIntEndsOnItsKeys()
{
    QFETCH(QVariant, preset);
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);
    QFETCH(KeyMask, exitMask);
    QFETCH(KeyMask, endMask);
    QFETCH(int, mode);
    QFETCH(bool, bdispEnds);
    QFETCH(bool, fastBar);
    QFETCH(QString, fieldText);
    QFETCH(QStringList, steps);
    QFETCH(QString, selection);
    QFETCH(QVariant, value);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(int, buffered);

    m_page = makePage();
    QVERIFY(field());
    m_page->root()->setProperty("isShowFastBarCommand", fastBar);
    field()->setProperty("text", fieldText);
    KeyEmitter &emitter = app().keyEmitter();
    emitter.clearKeys();

    KeyControl control;
    QObject *item = field();
    ReadWatch watch(control, item);
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, optionalUint(preset), optionalUint(minimum),
                                       optionalUint(maximum), exitMask, &outcome.key, &outcome.alt, mode,
                                       boost::none, Qt::Key(0), nullptr, bdispEnds, endMask);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    int reads = 0;
    for (int i = 0; i + 1 < steps.size(); ++i) {
        const QStringList keysAndRead = steps.at(i).split(QLatin1Char('|'));
        step(keysAndRead.first());
        if (keysAndRead.size() > 1) {
            ++reads;
            DRAVO_TRY_COMPARE(watch.reads(), reads);
        }
    }
    if (!selection.isEmpty())
        DRAVO_TRY_COMPARE(field()->property("selectedText").toString(), selection);
    QVERIFY(!asker.isDone());
    step(steps.last());
    QVERIFY(asker.waitDone());

    QCOMPARE(variantOf(asker.result().value), value);
    QCOMPARE(int(asker.result().key), key);
    QCOMPARE(asker.result().alt, alt);
    QCOMPARE(emitter.take(), buffered);
    QVERIFY(!control.isBusy());
    QCOMPARE(control.getItem(), nullptr);
    DRAVO_TRY_VERIFY(!field()->property("isEditActive").toBool());
    m_page.reset();
}

void TestKeyControl::keysTypedAheadAreReplayedIntoTheField_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("kept: the digits replace the old value") << int(KeyControl::MODE_KEEP_KEYS) << QVariant(42u);
    QTest::newRow("not kept: dropped") << 0 << QVariant(7u);
}

void TestKeyControl::keysTypedAheadAreReplayedIntoTheField()
{
    QFETCH(int, mode);
    QFETCH(QVariant, value);

    m_page = makePage();
    field()->setProperty("text", QStringLiteral("7"));
    KeyEmitter &emitter = app().keyEmitter();
    emitter.clearKeys();
    // Typed on the timing page before the worker asked.
    emitter.pushTimed(Qt::Key_4);
    emitter.pushTimed(Qt::Key_2);

    KeyControl control;
    QObject *item = field();
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, boost::none, 1u, 59999u, BIB_ENTRY, &outcome.key,
                                       &outcome.alt, mode);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    DRAVO_TRY_COMPARE(field()->property("displayText").toString(), value.toString());
    QCOMPARE(emitter.take(), 0);
    step(QStringLiteral("Return"));
    QVERIFY(asker.waitDone());
    QCOMPARE(variantOf(asker.result().value), value);
    m_page.reset();
}

void TestKeyControl::zeroTimeOutWithAPresetReturnsAtOnce()
{
    m_page = makePage();
    TimerSoftware &timer = app().softwareTimer(SOFTWARE_TIMER);
    KeyControl control;
    QSignalSpy activations(&control, &KeyControl::setEditActive);
    QSignalSpy texts(&control, &KeyControl::setText);
    QObject *item = field();

    for (const quint32 preset : {12u, 0u}) {
        Asker<Outcome> asker([&] {
            Outcome outcome;
            outcome.value = control.getInt(item, true, true, preset, 1u, 59999u, BIB_ENTRY, &outcome.key,
                                           &outcome.alt, KeyControl::MODE_SHOW_PRESET, 0u, Qt::Key_Return, &timer,
                                           false, 0, true);
            return outcome;
        });
        EndsEntry<Outcome> ends(control, asker);
        QVERIFY(asker.waitDone());
        QCOMPARE(asker.result().value, boost::optional<quint32>(preset));
        QCOMPARE(asker.result().key, Qt::Key_Return);
    }
    QCOMPARE(activations.count(), 0);
    QCOMPARE(texts.count(), 0);
    QVERIFY(!timer.isRunning());
    QVERIFY(!field()->property("isEditActive").toBool());

    // Nothing is shown, so a worker does not wait for a busy field's thread:
    // this thread handles no event meanwhile.
    boost::optional<quint32> value;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        value = control.getInt(item, true, true, 7u, 1u, 59999u, BIB_ENTRY, nullptr, nullptr, KeyControl::MODE_KEEP_KEYS,
                               0u, Qt::Key_Return, &timer);
    }));
    QVERIFY2(DravoTest::endsWithoutThisThread(*worker), "an entry that shows nothing waited for the field's thread");
    QCOMPARE(value, boost::optional<quint32>(7u));
    QCOMPARE(control.getItem(), item);
    m_page.reset();
}

void TestKeyControl::aNewBindingReportsEachKeyOnce()
{
    m_page = makePage();
    TimerSoftware &timer = app().softwareTimer(SOFTWARE_TIMER);
    KeyControl control;
    QObject *item = field();
    // A zero time-out keeps its binding; the next entry binds the field again.
    QCOMPARE(control.getInt(item, true, true, 5u, boost::none, boost::none, F2, nullptr, nullptr, 0, 0u,
                            Qt::Key_Return, &timer),
             boost::optional<quint32>(5u));
    QCOMPARE(control.getItem(), item);

    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, boost::none, boost::none, boost::none, F2, &outcome.key,
                                       &outcome.alt, 0);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    ReadWatch watch(control, item, 0);
    step(QStringLiteral("Shift"));
    QCoreApplication::processEvents();
    // One call for the key: no link of the earlier binding reports it again.
    QCOMPARE(watch.reads(), 0);
    step(QStringLiteral("type:8"));
    step(QStringLiteral("F2"));
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().value, boost::optional<quint32>(8u));
    m_page.reset();
}

void TestKeyControl::timeOutEndsOnlyWhileNoKeyWasPressed_data()
{
    QTest::addColumn<QStringList>("keysBefore");
    QTest::addColumn<QStringList>("keysAfter");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("key");
    // The timer after the entry: 0 when the value stayed the preset, idle
    // (restarted) when it changed.
    QTest::addColumn<bool>("runOut");

    QTest::newRow("before a key: the preset and the time-out key")
        << QStringList() << QStringList() << QVariant(7u) << int(Qt::Key_F1) << true;
    QTest::newRow("after a key: nothing") << QStringList{"type:3"} << QStringList{"Return"} << QVariant(3u)
                                          << int(Qt::Key_Return) << false;
}

void TestKeyControl::timeOutEndsOnlyWhileNoKeyWasPressed()
{
    QFETCH(QStringList, keysBefore);
    QFETCH(QStringList, keysAfter);
    QFETCH(QVariant, value);
    QFETCH(int, key);
    QFETCH(bool, runOut);

    m_page = makePage();
    TimerSoftware &timer = app().softwareTimer(SOFTWARE_TIMER);
    KeyControl control;
    QObject *item = field();
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, 7u, boost::none, boost::none, 0, &outcome.key,
                                       &outcome.alt, 0, 3u, Qt::Key_F1, &timer);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    QVERIFY(timer.isCounting());
    for (const QString &keys : keysBefore)
        step(keys);
    if (!keysBefore.isEmpty())
        DRAVO_TRY_VERIFY(!timer.isRunning());
    // The cyclic scheduler's three ticks; a key stopped the timer, so its end
    // signal arrives late, as a time-out already under way would.
    for (int tick = 0; tick < 3; ++tick)
        timer.countDown();
    if (!keysBefore.isEmpty())
        emit timer.timerEnd();
    for (const QString &keys : keysAfter) {
        QVERIFY(!asker.isDone());
        step(keys);
    }
    QVERIFY(asker.waitDone());

    QCOMPARE(variantOf(asker.result().value), value);
    QCOMPARE(int(asker.result().key), key);
    QCOMPARE(timer.counter().get(), runOut ? 0u : TimerSoftware::IDLE_VALUE);
    QVERIFY(!timer.signalOnEnd);
    timer.stop();
    m_page.reset();
}

// A short time-out under load: the timer runs out after it was armed but
// before the field turned active. Its end must still end the entry.
void TestKeyControl::aTimeOutBeforeTheFieldShowsStillEndsTheEntry()
{
    m_page = makePage();
    TimerSoftware &timer = app().softwareTimer(SOFTWARE_TIMER);
    KeyControl control;
    QObject *item = field();
    // The key filter goes out between the arming and the showing, on the
    // worker's thread: the tick and its end signal's delivery happen there.
    connect(
        &control, &KeyControl::setKeyFilter, &control,
        [&] {
            timer.countDown();
            QMetaObject::invokeMethod(&control, [] {}, Qt::BlockingQueuedConnection);
        },
        Qt::DirectConnection);
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, 7u, boost::none, boost::none, 0, &outcome.key,
                                       &outcome.alt, 0, 1u, Qt::Key_F1, &timer);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(asker.waitDone());
    QCOMPARE(variantOf(asker.result().value), QVariant(7u));
    QCOMPARE(int(asker.result().key), int(Qt::Key_F1));
    timer.stop();
    m_page.reset();
}

void TestKeyControl::getTextEndsOnItsFirstWakeUp_data()
{
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");

    QTest::newRow("Escape gives the default") << "Lap" << QStringList{"type:Bolt", "Esc"} << "Lap"
                                              << int(Qt::Key_Escape);
    QTest::newRow("Menu gives the default") << "Lap" << QStringList{"Menu"} << "Lap" << int(Qt::Key_Menu);
    QTest::newRow("Return gives the field") << "" << QStringList{"type:Bolt", "Return"} << "Bolt"
                                            << int(Qt::Key_Return);
    QTest::newRow("the default is shown to be edited")
        << "Lap" << QStringList{"End", "type:s", "Enter"} << "Laps" << int(Qt::Key_Enter);
}

void TestKeyControl::getTextEndsOnItsFirstWakeUp()
{
    QFETCH(QString, defaultText);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, key);

    m_page = makePage();
    KeyControl control;
    QObject *item = field();
    Qt::Key reported = Qt::Key(0);
    Asker<QString> asker([&] { return control.getText(item, true, true, &reported, defaultText); });
    EndsEntry<QString> ends(control, asker);
    QVERIFY(waitForActiveField());
    DRAVO_TRY_COMPARE(field()->property("displayText").toString(), defaultText);
    for (const QString &keys : steps)
        step(keys);
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), text);
    QCOMPARE(int(reported), key);
    DRAVO_TRY_COMPARE(field()->property("displayText").toString(), text);
    m_page.reset();
}

void TestKeyControl::getTimeModeFourShowsTheFieldZeroed()
{
    m_page = makePage();
    field()->setProperty("text", QStringLiteral("12:34.5"));
    KeyControl control;
    QSignalSpy texts(&control, &KeyControl::setText);
    QSignalSpy activations(&control, &KeyControl::setEditActive);
    QObject *item = field();
    constexpr quint32 tenths = Vek3Enum::TIME_PRECISION_DEC;
    Asker<qint64> asker([&] {
        return control.getTime(item, true, true, boost::none, ESCAPE, tenths, nullptr, nullptr,
                               KeyControl::MODE_SHOW_PRESET);
    });
    EndsEntry<qint64> ends(control, asker);
    QVERIFY(waitForActiveField());
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("00:00.0"));
    // The time field: its mask, and the time validator.
    QCOMPARE(activations.at(0).at(2).toString(), QStringLiteral("99:99:99.9;_"));
    QVERIFY(field()->property("hasTimeValidator").toBool());

    step(QStringLiteral("type:0012345"));
    step(QStringLiteral("Return"));
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), qint64(12 * 60 + 34) * 50000 + 25000);
    m_page.reset();
}

void TestKeyControl::getTimeEscapeWithoutAPresetWaitsForATime()
{
    m_page = makePage();
    KeyControl control;
    QObject *item = field();
    Qt::Key reported = Qt::Key(0);
    ReadWatch watch(control, item);
    Asker<qint64> asker([&] {
        return control.getTime(item, true, true, boost::none, ESCAPE, quint32(Vek3Enum::TIME_PRECISION_DEC),
                               &reported, nullptr, 0);
    });
    EndsEntry<qint64> ends(control, asker);
    QVERIFY(waitForActiveField());
    // The initial text is read once before the entry starts.
    QCOMPARE(watch.reads(), 1);
    step(QStringLiteral("Esc"));
    DRAVO_TRY_COMPARE(watch.reads(), 2);
    step(QStringLiteral("type:0000012"));
    QVERIFY(!asker.isDone());
    step(QStringLiteral("Esc"));
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), qint64(1) * 50000 + 10000);
    QCOMPARE(reported, Qt::Key_Escape);
    m_page.reset();
}

void TestKeyControl::getTimeEndsOnAQuitWithOrWithoutAPreset_data()
{
    QTest::addColumn<QVariant>("preset");
    QTest::addColumn<qlonglong>("result");

    QTest::newRow("no preset: 0") << QVariant() << 0LL;
    QTest::newRow("the preset") << QVariant(150000LL) << 150000LL;
}

void TestKeyControl::getTimeEndsOnAQuitWithOrWithoutAPreset()
{
    QFETCH(QVariant, preset);
    QFETCH(qlonglong, result);

    m_page = makePage();
    KeyControl control;
    QObject *item = field();
    const boost::optional<qint64> presetTime =
        preset.isValid() ? boost::optional<qint64>(preset.toLongLong()) : boost::none;
    Asker<qint64> asker([&] {
        return control.getTime(item, true, true, presetTime, ESCAPE, quint32(Vek3Enum::TIME_PRECISION_DEC),
                               nullptr, nullptr, 0);
    });
    EndsEntry<qint64> ends(control, asker);
    QVERIFY(waitForActiveField());
    step(QStringLiteral("type:0000012"));
    control.setQuit(boost::none, true, false);
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result(), result);
    m_page.reset();
}

void TestKeyControl::setQuitFromTheGuiThreadReturnsAfterTheEntryEnded()
{
    m_page = makePage();
    TimerSoftware &timer = app().softwareTimer(SOFTWARE_TIMER);
    KeyControl control;
    QObject *item = field();
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, 4u, 1u, 59999u, BIB_ENTRY, &outcome.key, &outcome.alt,
                                       KeyControl::MODE_KEEP_KEYS, 500u, Qt::Key_Return, &timer);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    step(QStringLiteral("type:31"));
    QVERIFY(control.isBusy());

    // As a worker's quit handler does; the worker reads the field once more
    // at the end, on this thread, while this thread waits.
    control.setQuit(boost::none, true, false);
    QVERIFY(!control.isBusy());
    QCOMPARE(control.getItem(), nullptr);
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().value, boost::optional<quint32>(4u));
    // The cancel showed the preset again: the value did not change.
    QCOMPARE(timer.counter().get(), 0u);
    timer.stop();
    m_page.reset();
}

void TestKeyControl::closeEndsAnEntryWhosePageIsGoneAndEveryLaterOne()
{
    // A race closed from its page: the page and its field go first, then the
    // workers are told to quit.
    m_page = makePage();
    KeyControl control;
    QObject *item = field();
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, 4u, 1u, 59999u, BIB_ENTRY, &outcome.key, &outcome.alt, 0);
        return outcome;
    });
    QVERIFY(waitForActiveField());
    m_page.reset();
    DRAVO_TRY_COMPARE(control.getItem(), nullptr);
    control.close();
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().value, boost::optional<quint32>(4u));

    // A worker that asks again on its way out is not held either.
    Asker<Outcome> again([&] {
        Outcome outcome;
        outcome.value = control.getInt(nullptr, true, true, 9u, 1u, 59999u, BIB_ENTRY, &outcome.key, &outcome.alt, 0);
        return outcome;
    });
    QVERIFY(again.waitDone());
    QCOMPARE(again.result().value, boost::optional<quint32>(9u));
}

void TestKeyControl::setQuitWithAKeyKeepsTheTypedValue()
{
    m_page = makePage();
    KeyControl control;
    QObject *item = field();
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(item, true, true, boost::none, 1u, 59999u, BIB_ENTRY, &outcome.key,
                                       &outcome.alt, 0);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    QVERIFY(waitForActiveField());
    step(QStringLiteral("type:58"));
    DRAVO_TRY_COMPARE(field()->property("displayText").toString(), QStringLiteral("58"));
    // A skip command: from another thread, the key F15, the typed value kept.
    Asker<bool> skip([&] {
        control.setQuit(Qt::Key_F15, false, true);
        return true;
    });
    QVERIFY(skip.waitDone());
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().value, boost::optional<quint32>(58u));
    QCOMPARE(asker.result().key, Qt::Key_F15);
    m_page.reset();
}

void TestKeyControl::theFieldIsReadOnTheGuiThreadOnly()
{
    QObject parent;
    ProbeField probe(&parent);
    probe.texts = QStringList{QStringLiteral("x"), QStringLiteral("41")};
    KeyControl control;
    Asker<Outcome> asker([&] {
        Outcome outcome;
        outcome.value = control.getInt(&probe, true, true, 3u, boost::none, boost::none, F2, &outcome.key,
                                       &outcome.alt, 0, 9u, Qt::Key(0),
                                       &app().softwareTimer(SOFTWARE_TIMER));
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    DRAVO_TRY_VERIFY(probe.active);
    emit probe.keyPressed(Qt::Key_Return, 0);
    DRAVO_TRY_COMPARE(probe.readers.size(), 1);
    emit probe.keyPressed(Qt::Key_F2, 0);
    QVERIFY(asker.waitDone());
    QCOMPARE(asker.result().value, boost::optional<quint32>(41u));
    // Two reads in the entry and one at its end (the time-out's change test).
    QCOMPARE(probe.readers.size(), 3);
    for (QThread *reader : qAsConst(probe.readers))
        QCOMPARE(reader, QThread::currentThread());
    app().softwareTimer(SOFTWARE_TIMER).stop();
}

void TestKeyControl::theGuiThreadNeverWritesTheWorkersVariables()
{
    QObject parent;
    ProbeField probe(&parent);
    probe.texts = QStringList{QStringLiteral("ab"), QStringLiteral("7")};
    KeyControl control;
    std::atomic<Qt::Key *> workerKey{nullptr};
    std::atomic<bool *> workerAlt{nullptr};
    Qt::Key keyDuringTheRead = Qt::Key(0);
    bool altDuringTheRead = true;
    // The worker waits for this read: a key handled now must not reach its
    // variables before the worker takes it.
    probe.onRead = [&] {
        if (probe.readers.size() != 1)
            return;
        control.onKeyPressed(Qt::Key_F2, Qt::AltModifier);
        keyDuringTheRead = *workerKey.load();
        altDuringTheRead = *workerAlt.load();
    };
    Asker<Outcome> asker([&] {
        Outcome outcome;
        workerKey = &outcome.key;
        workerAlt = &outcome.alt;
        outcome.value = control.getInt(&probe, true, true, boost::none, boost::none, boost::none, F2,
                                       &outcome.key, &outcome.alt, 0);
        return outcome;
    });
    EndsEntry<Outcome> ends(control, asker);
    DRAVO_TRY_VERIFY(probe.active);
    emit probe.keyPressed(Qt::Key_Return, 0);
    QVERIFY(asker.waitDone());

    QCOMPARE(keyDuringTheRead, Qt::Key_Return);
    QCOMPARE(altDuringTheRead, false);
    QCOMPARE(asker.result().value, boost::optional<quint32>(7u));
    QCOMPARE(asker.result().key, Qt::Key_F2);
    QCOMPARE(asker.result().alt, true);
}

void TestKeyControl::aKeyTypedWhileAnEntryEndsReachesTheNextEntry()
{
    m_page = makePage();
    field()->setProperty("text", QStringLiteral("5"));
    KeyEmitter &emitter = app().keyEmitter();
    emitter.clearKeys();
    QObject parent;
    ProbeField probe(&parent);
    probe.texts = QStringList{QStringLiteral("12")};
    KeyControl control;
    // The first entry reads "12" and ends; while it reads, the operator
    // types F1 into the field, which is still linked.
    probe.onRead = [&] {
        if (probe.readers.size() == 1)
            control.onKeyPressed(Qt::Key_F1, 0);
    };
    QObject *item = field();
    std::atomic<bool> firstDone{false};
    Asker<Outcome> asker([&] {
        Outcome first;
        first.value = control.getInt(&probe, true, true, boost::none, 1u, 59999u, BIB_ENTRY, &first.key,
                                     &first.alt, KeyControl::MODE_KEEP_KEYS);
        firstDone = first.value == boost::optional<quint32>(12u) && first.key == Qt::Key_Return;
        Outcome next;
        next.value = control.getInt(item, true, true, boost::none, 1u, 59999u, BIB_ENTRY, &next.key, &next.alt,
                                    KeyControl::MODE_KEEP_KEYS);
        return next;
    });
    EndsEntry<Outcome> ends(control, asker);
    DRAVO_TRY_VERIFY(probe.active);
    emit probe.keyPressed(Qt::Key_Return, 0);
    DRAVO_TRY_VERIFY(firstDone);
    // The next entry ends on the F1 replayed into its field.
    QVERIFY2(asker.waitDone(), "the key typed while the first entry ended was lost");
    QCOMPARE(asker.result().key, Qt::Key_F1);
    QCOMPARE(asker.result().value, boost::optional<quint32>(5u));
    QCOMPARE(emitter.take(), 0);
    m_page.reset();
}

namespace {
const bool registered = DravoTest::registerTest<TestKeyControl>("TestKeyControl");
}

#include "tst_keycontrol.moc"
