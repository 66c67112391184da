// The start-up synchronisation prompt: a window of its own with its message
// box and key emitter published for its time, the question, and on "Yes"
// the page that sets the clock. The prompt runs on the GUI thread, so the
// operator's keys are planned ahead and sent from inside its wait.

#include "testmain.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/keyemitter.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int POLL_MS = 5;
// A prompt that a failing test leaves open is ended as the application's
// closing ends it, so the test fails instead of hanging.
constexpr int GIVE_UP_MS = 10000;

// Finds the prompt by its object name and skips a hidden window. The tests therefore also use a
// null result as proof that the prompt has closed.
QQuickWindow *promptWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->objectName() == QLatin1String("StartSynchro") && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

// Runs each act once its item of the prompt window shows and the window is
// active, in turn.
class PromptOperator
{
public:
    struct Act
    {
        // Kept as a bare pointer, so the text must live as long as the operator; the tests pass
        // string literals.
        const char *itemName;
        std::function<void(QQuickWindow *window, QQuickItem *item)> act;
    };

    // Must be built before showStartSynchro() is called: that call does not return until the
    // prompt ends, and these timers fire from the event loop inside it.
    PromptOperator(Application &application, QList<Act> acts) : m_acts(std::move(acts))
    {
        m_poll.setInterval(POLL_MS);
        // The lambda holds a bare this. That works because m_poll is a member, so the connection
        // ends together with the operator.
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
        m_giveUp.setSingleShot(true);
        // Closing the application is what ends the prompt's wait. The tests look at isClosing()
        // afterwards to tell this way out from a real answer.
        QObject::connect(&m_giveUp, &QTimer::timeout, &application, [&application] { application.setIsClosing(true); });
        m_giveUp.start(GIVE_UP_MS);
    }

    int done() const { return m_done; }

private:
    // Takes at most one act per tick. When the window, its focus or the item is not there yet, it
    // simply returns and the next tick looks again.
    void poll()
    {
        QQuickWindow *window = promptWindow();
        if (!window || m_done >= m_acts.size())
            return;
        // Activation is only a request to the window system and may take effect later, so the act
        // waits for a tick that finds the window active.
        if (!window->isActive()) {
            window->requestActivate();
            return;
        }
        auto *item = window->findChild<QQuickItem *>(QString::fromLatin1(m_acts.at(m_done).itemName));
        if (!item || !item->isVisible())
            return;
        // The counter goes up before the act runs. An act can process events itself, and a tick in
        // the middle of it must not start the same act again.
        m_acts.at(m_done++).act(window, item);
    }

    QList<Act> m_acts;
    QTimer m_poll;
    QTimer m_giveUp;
    int m_done = 0;
};

} // namespace

class TestStartSynchro : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void staysClosedUnlessRequested();
    void noClosesThePromptAndGivesTheBoxesBack();
    void yesOpensTheSynchronisationPage_data();
    void yesOpensTheSynchronisationPage();
};

void TestStartSynchro::staysClosedUnlessRequested()
{
    // The check is switched on, so it is the missing request alone that keeps the prompt closed.
    // The flag must also survive the call.
    app().setIsCheckSynchro(true);
    app().showStartSynchro();
    QVERIFY(!promptWindow());
    QVERIFY(app().isCheckSynchro());
}

void TestStartSynchro::noClosesThePromptAndGivesTheBoxesBack()
{
    app().setStartSynchroRequested(true);
    app().setIsCheckSynchro(true);
    // These are filled by the act while the prompt is open and checked after showStartSynchro()
    // has returned. A failing QCOMPARE inside the lambda would leave just the lambda, not the
    // test.
    QString title;
    QStringList texts;
    QObject *messageBox = nullptr;
    QObject *keyEmitter = nullptr;
    PromptOperator promptOperator(app(), {{"messageBox", [&](QQuickWindow *window, QQuickItem *box) {
                                        title = window->title();
                                        texts << box->property("headerText").toString()
                                              << box->property("textF2").toString()
                                              << box->property("textF3").toString();
                                        messageBox = fixture().contextObject("messageBox");
                                        keyEmitter = fixture().contextObject("startSynchroKeyEmitter");
                                        driver().grab(QStringLiteral("start-synchro-question"), window);
                                        // Sent last, because F3 answers "No" and ends the prompt
                                        // whose window and box were read above.
                                        QTest::keyClick(window, Qt::Key_F3);
                                    }}});

    app().showStartSynchro();

    // Checked first: if the time limit closed the application, the comparisons below would fail
    // with less helpful messages.
    QVERIFY2(!app().isClosing(), "the prompt did not take the answer");
    QCOMPARE(promptOperator.done(), 1);
    QCOMPARE(title, QStringLiteral("Dravo - ") + QCoreApplication::applicationVersion());
    QCOMPARE(texts, (QStringList{QStringLiteral("The system has not been synchronized\nDo you want synchronize now?"),
                                 QStringLiteral("Yes"), QStringLiteral("No")}));
    // Its own box and emitter while it asked, the application's afterwards.
    QVERIFY(messageBox && messageBox != &app().messageBox());
    // The saved pointers are compared, never followed, as the prompt's own objects may be gone by
    // now.
    QVERIFY(keyEmitter && keyEmitter != &app().keyEmitter());
    QCOMPARE(fixture().contextObject("messageBox"), &app().messageBox());
    // The emitter's name has nothing behind it once the prompt is over, while "messageBox" goes
    // back to the application's box.
    QCOMPARE(fixture().contextObject("startSynchroKeyEmitter"), nullptr);
    QVERIFY(!promptWindow());
    // Answering "No" settles the check and clears the flag, unlike the call without a request,
    // which leaves it set.
    QVERIFY(!app().isCheckSynchro());
}

void TestStartSynchro::yesOpensTheSynchronisationPage_data()
{
    QTest::addColumn<int>("pageKey");
    QTest::addColumn<int>("origin");

    // Leaving the page with Escape must not count as a synchronisation, so the origin stays at its
    // "none" value.
    QTest::newRow("Escape closes the page") << int(Qt::Key_Escape) << int(Vek3Enum::NO_SYNCH_ORIGIN);
    QTest::newRow("F2 sets the clock to the time shown")
        << int(Qt::Key_F2) << int(Vek3Enum::SYNC_BUTTON_ORIGIN);
}

void TestStartSynchro::yesOpensTheSynchronisationPage()
{
    QFETCH(int, pageKey);
    QFETCH(int, origin);

    app().setStartSynchroRequested(true);
    QString timeShown;
    // F2 answers "Yes" in the box, and the second act waits until the page's item is visible. In
    // the F2 row the same key is thus sent twice, with a different meaning each time.
    PromptOperator promptOperator(
        app(), {{"messageBox", [](QQuickWindow *window, QQuickItem *) { QTest::keyClick(window, Qt::Key_F2); }},
         {"synchroPage", [&](QQuickWindow *window, QQuickItem *page) {
              // Read before the key goes out, since the key ends the page. Without the field
              // timeShown stays empty and the colon count below fails.
              if (QObject *field = page->findChild<QObject *>(QStringLiteral("timeField")))
                  timeShown = field->property("text").toString();
              driver().grab(QStringLiteral("start-synchro-page"), window);
              QTest::keyClick(window, Qt::Key(pageKey));
          }}});

    app().showStartSynchro();

    QVERIFY2(!app().isClosing(), "the prompt did not take the keys");
    QCOMPARE(promptOperator.done(), 2);
    // Hours, minutes and seconds need two colons, as in "12:34:56". The text itself is printed on
    // failure.
    QVERIFY2(timeShown.count(QLatin1Char(':')) == 2, qPrintable(timeShown));
    QCOMPARE(int(app().synchronizationOrigin()), origin);
    QVERIFY(!promptWindow());
    QCOMPARE(fixture().contextObject("messageBox"), &app().messageBox());
}

namespace {
const bool registered = DravoTest::registerTest<TestStartSynchro>("TestStartSynchro");
}

#include "tst_startsynchro.moc"
