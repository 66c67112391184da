#pragma once
// One operator question on a QML box form, the mechanics that MsgBox,
// InputBox, InputComboBox and RawEventsBox share: a new form from the QML
// item "mainItem" (or a preset form), the links that end the wait, a local
// event loop in the asking thread, and the release of the form afterwards.
//
// Invariants:
// - mainItem, the form and every link are touched on the Application's (GUI)
//   thread only: directly when the asker runs there, through a blocking
//   queued call otherwise. No lock is held across those calls.
// - The wait ends on the form's closing, on its destruction, or on any change
//   of the Application's isClosing. These quits are queued to the loop, so one
//   that comes before the loop runs is kept, never lost. It also ends when the
//   asking thread is told to quit (QThread::quit ends every event loop of the
//   thread), which is how a worker's stop ends a question it is waiting on.
// - No question starts once the application is closing: it finds no form.
// - Once release has run no answer can reach the asker any more (the links
//   are cut on the GUI thread), so the asker's result object may go.
//
// Thread rules: a question belongs to the thread that asks it (any thread
// with an event dispatcher; QEventLoop makes one for a plain thread).

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <functional>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Ends a form's wait, from any thread, and notes that it was ended: an end
// that comes before the wait starts (show may let events run, as the wait
// overlay's paint does) must not leave the wait for a quit that came too
// early.
class BoxEnd : public QObject
{
    Q_OBJECT
public:
    explicit BoxEnd(QEventLoop *loop) : m_loop(loop) {}
    bool seen() const { return m_seen.load(); }
public slots:
    // Queued to the loop: the form's own handlers finish first.
    void note()
    {
        m_seen.store(true);
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
    }

private:
    QEventLoop *m_loop;
    std::atomic<bool> m_seen{false};
};

class BoxQuestion
{
public:
    // mainItem: the asking object's cache of the item "mainItem" (GUI thread
    // only). addFunction: the mainItem function that makes the form, for
    // example "addMessageBox". preset: when given, the form to use instead,
    // read on the GUI thread and never deleted.
    BoxQuestion(QPointer<QQuickItem> &mainItem, const char *addFunction,
                const QPointer<QObject> *preset = nullptr);
    // The values addFunction is called with (at most 10; none unless set).
    void setAddArguments(const QVariantList &values) { m_addArguments = values; }
    // The form's signal that ends the wait, in place of closing().
    void setEndSignal(const char *signal) { m_endSignal = signal; }
    // Releases the form when that has not happened yet.
    ~BoxQuestion();
    BoxQuestion(const BoxQuestion &) = delete;
    BoxQuestion &operator=(const BoxQuestion &) = delete;

    // Obtains the form and links its end to the wait, then runs show on the
    // GUI thread with the form: show links the answer (link) and hands the
    // texts over, answering whether that worked. Then waits until the
    // question ends and releases the form. False when there was no form
    // (no Application, no main window, no mainItem, no form made, or the
    // application is closing) or show failed; the latter is logged at debug
    // level with failureLog when given.
    bool ask(const std::function<bool(QObject *form)> &show, const char *failureLog = nullptr);
    // A connection kept until the form is released (call from show).
    void link(const QObject *sender, const char *signal, const QObject *receiver, const char *method,
              Qt::ConnectionType type = Qt::DirectConnection);

    // Queues a call of the form's QML function with the values as QVariants
    // (at most 10); false when the form has no such function.
    static bool invokeQueued(QObject *form, const char *function, const QVariantList &values);
    // Calls the form's QML function with the values at once, on the GUI
    // thread (call from show): this form only, with any number of values;
    // false when the form has no such function or it threw.
    static bool callForm(QObject *form, const char *function, const QVariantList &values);
    // A new form from mainItem's addFunction, kept by C++ (QML never deletes
    // it), given the arguments; mainItem is looked up once and cached. GUI
    // thread only; null when there is no window, no mainItem or no form.
    static QObject *makeForm(QPointer<QQuickItem> &mainItem, const char *addFunction,
                             const QVariantList &arguments = {});

private:
    enum class Opened { NoForm, NotShown, Shown };

    Opened open(const std::function<bool(QObject *form)> &show);
    QObject *obtainForm();
    // Cuts the links and schedules the form for deletion (a preset form
    // stays). Does nothing without a form or the second time.
    void release();

    QPointer<QQuickItem> &m_mainItem;
    const char *m_addFunction;
    const QPointer<QObject> *m_preset;
    QVariantList m_addArguments;
    const char *m_endSignal = nullptr;
    QEventLoop m_loop;
    BoxEnd m_end{&m_loop};
    // GUI thread only.
    QPointer<QObject> m_form;
    QVector<QMetaObject::Connection> m_links;
    // The asker's: a form was obtained and is not released yet.
    bool m_holdsForm = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
