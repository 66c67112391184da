// The on-screen keyboard of the main window: Ctrl+K shows it, each of its
// keys reaches the item with the focus as a press and a release of that key,
// the focus stays where it was, and a function key still reaches the page
// while a text field has the focus.
#include "openrace.h"
#include "windowdriver.h"

#include "boards/runningdisplayboard.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The key events an item receives, kept from it.
class KeyRecorder : public QObject
{
public:
    struct Key
    {
        QEvent::Type type;
        int key;
        QString text;
    };
    QList<Key> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        keys.append({event->type(), key->key(), key->text()});
        return true;
    }
};

// Pushes and lets go the keyboard's key of that caption; false when the
// window has no such key.
bool click(UiTest::WindowDriver &window, const QString &caption)
{
    QQuickItem *key = window.item(qPrintable(QStringLiteral("keyboardKey_") + caption));
    if (!key || !key->isVisible())
        return false;
    const QPoint centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint();
    QTest::mouseClick(window.window(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

bool showKeyboard(UiTest::WindowDriver &window)
{
    QQuickItem *keyboard = window.item("customKeyboard");
    if (!keyboard)
        return false;
    // A row that failed may have left it shown.
    if (!keyboard->isVisible())
        window.press(Qt::Key_K, Qt::ControlModifier);
    return DravoTest::waitFor([keyboard] { return keyboard->isVisible(); }, 5000);
}

} // namespace

class TestCustomKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shared = std::make_unique<RaceTest::SharedApplication>();
    }

    void cleanupTestCase()
    {
        m_shared.reset();
    }

    void keysReachTheFocusItem_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("digit") << "7" << int(Qt::Key_7) << "7";
        QTest::newRow("zero") << "0" << int(Qt::Key_0) << "0";
        QTest::newRow("Enter") << "Enter" << int(Qt::Key_Return) << "\r";
        QTest::newRow("Escape") << "Esc" << int(Qt::Key_Escape) << "\x1b";
        QTest::newRow("F5") << "F5" << int(Qt::Key_F5) << QString(QChar(0));
    }

    void keysReachTheFocusItem()
    {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(QString, text);
        UiTest::WindowDriver window(m_shared->fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        QVERIFY(showKeyboard(window));
        QQuickItem *focus = window.window()->activeFocusItem();
        QVERIFY(focus);
        KeyRecorder recorder;
        focus->installEventFilter(&recorder);

        QVERIFY(click(window, caption));
        DRAVO_TRY_COMPARE(recorder.keys.size(), 2);
        QCOMPARE(recorder.keys.at(0).type, QEvent::KeyPress);
        QCOMPARE(recorder.keys.at(0).key, key);
        QCOMPARE(recorder.keys.at(0).text, text);
        QCOMPARE(recorder.keys.at(1).type, QEvent::KeyRelease);
        QCOMPARE(recorder.keys.at(1).key, key);
        QCOMPARE(window.window()->activeFocusItem(), focus);

        focus->removeEventFilter(&recorder);
        window.press(Qt::Key_K, Qt::ControlModifier);
        DRAVO_TRY_VERIFY(!window.item("customKeyboard")->isVisible());
    }

    // A function key typed into a text field would never reach the page.
    void typesDigitsAndLeavesFunctionKeysToThePage()
    {
        RaceTest::OpenRace open(QStringLiteral("SW_MA"));
        RunningDisplayboard &board = *open.race()->displayboard.load();
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        window.press(Qt::Key_F10);
        QVERIFY(window.waitForPage("displayboardsForm"));
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("layoutField"));
        QVERIFY(showKeyboard(window));

        QVERIFY(click(window, QStringLiteral("4")));
        QVERIFY(click(window, QStringLiteral("7")));
        QQuickItem *field = window.item("layoutField");
        DRAVO_TRY_COMPARE(field->property("text").toString(), QStringLiteral("47"));
        QVERIFY(click(window, QStringLiteral("F2")));
        DRAVO_TRY_VERIFY(board.isDisplayboardCleared());
        QCOMPARE(field->property("text").toString(), QStringLiteral("47"));
        QCOMPARE(window.focusName(), QStringLiteral("layoutField"));

        window.press(Qt::Key_K, Qt::ControlModifier);
        DRAVO_TRY_VERIFY(!window.item("customKeyboard")->isVisible());
        QVERIFY2(window.boxes().qmlWarningText().isEmpty(), qPrintable(window.boxes().qmlWarningText()));
    }

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

template struct DravoTest::Registration<TestCustomKeyboard>;

#include "tst_customkeyboard.moc"
