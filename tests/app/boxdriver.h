#pragma once
// Drives the operator boxes of the main window as the operator does: waits
// for the box form that is open, presses keys on the window, clicks buttons;
// records every QML warning of the engine meanwhile. Questions run on a
// thread of their own (Asker) or on the GUI thread with an answer planned
// ahead (answerWhenOpen), since a question blocks its thread.

#include <QList>
#include <QPointer>
#include <QQmlError>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QTimer;

namespace AppTest {

class AppFixture;

class BoxDriver
{
public:
    // After AppFixture::init; makes the main window the active window.
    explicit BoxDriver(AppFixture &fixture);
    ~BoxDriver();
    BoxDriver(const BoxDriver &) = delete;
    BoxDriver &operator=(const BoxDriver &) = delete;

    QQuickWindow *window() const { return m_window; }
    QQuickItem *mainItem() const;
    // The newest box form that is shown; null (the test fails) when none shows
    // within 5 s. Guarded: the asking thread deletes a box once it is
    // answered, and a key click processes events, so a box may go under a
    // test's feet; hold it in a QPointer, never in a plain pointer.
    QPointer<QQuickItem> waitForOpenBox();
    // Whether a box form is shown now.
    QPointer<QQuickItem> openBox() const;
    void press(int key);
    // Presses the keys in turn; false when the box was hidden by one before
    // the last.
    bool pressKeepingOpen(QQuickItem *box, const QList<int> &keys);
    // Types Latin-1 text on the window, a key per character.
    void type(const QString &text);
    void click(QQuickItem *box, const char *objectName);
    // A child of the box by object name; null when there is none.
    static QQuickItem *part(QQuickItem *box, const char *objectName);
    // Runs act with the box once one is shown (polled on the GUI thread), for
    // a question asked on the GUI thread itself; a box shown as other is
    // passed over (one still open when the plan is made).
    void answerWhenOpen(const std::function<void(QQuickItem *box)> &act, const QPointer<QQuickItem> &other = nullptr);
    // What a notice showed, and the time after which it would have closed by
    // itself (0: not timed).
    struct Notice
    {
        QString text;
        int closesAfterMs = 0;
    };
    // Closes the next box with Escape once it shows, as the operator may a
    // timed notice, instead of waiting out its time; notes it in notice,
    // which must outlive the box.
    void closeWhenOpen(Notice &notice);
    // Saves the window (the main window unless another is given) as
    // <build folder>/screenshots/<name>.png for a look; nothing when the
    // build folder is not known (ctest sets DRAVO_BINARY_DIR).
    void grab(const QString &name, QQuickWindow *window = nullptr);
    // A new form straight from mainItem ("addMessageBox", ...).
    QObject *makeForm(const char *addFunction);

    const QList<QQmlError> &qmlWarnings() const { return m_warnings; }
    QString qmlWarningText() const;

private:
    QQuickWindow *m_window;
    QQmlEngine *m_engine;
    QList<QQmlError> m_warnings;
    std::unique_ptr<QTimer> m_poll;
    QPointer<QQuickItem> m_answered;
};

// A question asked on a thread of its own; the GUI thread keeps processing
// events while the test waits for it.
template <class R>
class Asker
{
public:
    explicit Asker(std::function<R()> ask)
        : m_thread(QThread::create([this, ask] { m_result = ask(); }))
    {
        m_thread->start();
    }
    ~Asker()
    {
        waitDone();
    }
    Asker(const Asker &) = delete;
    Asker &operator=(const Asker &) = delete;

    // Waits (processing events) until the question has returned; false after 5 s.
    bool waitDone(int timeout = 5000);
    bool isDone() const { return m_thread->isFinished(); }
    // Tells the asking thread's event loops to exit, as a worker's stop does.
    void quitThread() { m_thread->quit(); }
    const R &result() const { return m_result; }

private:
    R m_result{};
    std::unique_ptr<QThread> m_thread;
};

bool waitForThread(QThread &thread, int timeout);

template <class R>
bool Asker<R>::waitDone(int timeout)
{
    return waitForThread(*m_thread, timeout);
}

} // namespace AppTest
