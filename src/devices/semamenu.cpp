// The start light's key menu of the automatic modes: a box of five lines on
// the window (repetition time, start time, sequence type, on/off, quit), one
// function key each, shown until the operator leaves it. The calling thread
// waits on it in a local event loop.

#include "devices/sema.h"
#include "devices/semamenu.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/boxquestion.h"
#include "app/inputbox.h"
#include "devices/semaconstants.h"
#include "race/datetime.h"

#include <QEventLoop>
#include <QPointer>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;

namespace {

// Formats for displayCronoTime: this one for the menu's lines, the next for the text that the
// input box starts with.
constexpr uint LINE_TIME_FORMAT = 0x25;
constexpr uint EDIT_TIME_FORMAT = 0x4025;
constexpr int TIME_INPUT_METHOD = 0x10000;
constexpr int TIME_LENGTH = 8;
// The F3 key steps from type 0 up to this one and then starts again at 0.
constexpr int LAST_MENU_TYPE = SemaEnum::SEMA_SEQUENCE_PERSONAL_2;

const QString NO_TIME = QStringLiteral("--:--:--");
const QString ZERO_TIME = QStringLiteral("00:00:00");
const QString TIME_MASK = QStringLiteral("00:00:00;0");

// Tested by run() after the key has been acted on. The same two keys also cancel a time input, but
// there they close the input and not the menu.
bool isLeaveKey(int key)
{
    return key == Qt::Key_F5 || key == Qt::Key_Menu;
}

// An input left without an answer, or cancelled, changes nothing.
bool isCancelled(int key)
{
    return key == 0 || key == Qt::Key_Escape || key == Qt::Key_F5 || key == Qt::Key_Menu;
}

// One object serves one visit to the menu. It is built on the thread that waits, so m_loop belongs
// to that thread, while the box and its connections are touched on the application's thread
// through runOnThreadOf. The destructor closes the box on every way out.
class SemaMenu
{
public:
    SemaMenu(Sema &light, Application &app) : m_light(light), m_app(app) {}
    ~SemaMenu() { closeBox(); }
    SemaMenu(const SemaMenu &) = delete;
    SemaMenu &operator=(const SemaMenu &) = delete;

    void run(bool autoMode);

private:
    bool openBox();
    void closeBox();
    bool showLines(const QStringList &lines);
    // The key that ended the wait; 0 when something else did.
    int waitForKey();
    // The application or the race is closing, or this thread is told to end:
    // the menu must not wait again.
    bool mustLeave() const;
    QStringList autoLines() const;
    void onAutoKey(int key);
    void editRepetitionTime();
    void editStartTime();
    // Asks for a time on the input box in place of the menu's box; false
    // when the operator cancelled.
    bool askTime(const QString &header, QString &text);

    Sema &m_light;
    Application &m_app;
    QEventLoop m_loop;
    SemaMenuKey m_key;
    bool m_threadEnding = false;
    // GUI thread only.
    QPointer<QObject> m_box;
    QVector<QMetaObject::Connection> m_links;
};

// The lambda writes to a local by reference, so this relies on runOnThreadOf returning only after
// the lambda has run. It gives false, with m_box left null, when the application or race is
// closing or no box could be made.
bool SemaMenu::openBox()
{
    bool opened = false;
    runOnThreadOf(&m_app, [&] {
        if (m_app.isClosing() || m_app.isRaceClosing())
            return;
        QObject *box = m_light.addSemaBox();
        if (!box)
            return;
        m_box = box;
        // Direct, so the key is stored at once on the emitting thread, before the queued quit
        // below can end the wait that reads it.
        m_links << QObject::connect(box, SIGNAL(setResult(int)), &m_key, SLOT(setResult(int)), Qt::DirectConnection);
        // Queued, so a key pressed between drawing the lines and entering exec() is not lost: the
        // quit stays posted until the loop runs. A direct quit before exec() would have no effect.
        m_links << QObject::connect(box, SIGNAL(setResult(int)), &m_loop, SLOT(quit()), Qt::QueuedConnection);
        // A box destroyed from outside ends the wait without a key; m_box is then null, and the
        // next showLines() ends the menu.
        m_links << QObject::connect(box, &QObject::destroyed, &m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        m_links << QObject::connect(&m_app, &Application::isClosingChanged, &m_loop, &QEventLoop::quit,
                                    Qt::QueuedConnection);
        m_links << QObject::connect(&m_app, &Application::isRaceClosingChanged, &m_loop, &QEventLoop::quit,
                                    Qt::QueuedConnection);
        opened = true;
    });
    return opened;
}

// May be called repeatedly: a second call finds no connections and no box. The links are cut
// first, so that the closing box does not end a later wait.
void SemaMenu::closeBox()
{
    runOnThreadOf(&m_app, [&] {
        for (const QMetaObject::Connection &link : qAsConst(m_links))
            QObject::disconnect(link);
        m_links.clear();
        if (m_box) {
            BoxQuestion::callForm(m_box, "setClose", {});
            m_box->deleteLater();
        }
        m_box = nullptr;
    });
    // Drops a key pressed while the box was closing, so it is not taken for an answer to the next
    // box.
    m_key.take();
}

// False when there is no box, either because openBox() failed or because the box has gone; run()
// ends on it. The list must hold five entries.
bool SemaMenu::showLines(const QStringList &lines)
{
    bool shown = false;
    runOnThreadOf(&m_app, [&] {
        if (!m_box)
            return;
        Sema::showSemaBox(m_box, lines.at(0), lines.at(1), lines.at(2), lines.at(3), lines.at(4));
        shown = true;
    });
    return shown;
}

// A plain quit() makes exec() return 0, whereas a thread already told to quit gets -1 immediately.
// Without the flag run() would then spin, getting key 0 each round.
int SemaMenu::waitForKey()
{
    // A thread told to end leaves every event loop at once from then on.
    if (m_loop.exec(QEventLoop::AllEvents) < 0)
        m_threadEnding = true;
    return m_key.take();
}

bool SemaMenu::mustLeave() const
{
    return m_threadEnding || m_app.isClosing() || m_app.isRaceClosing();
}

QStringList SemaMenu::autoLines() const
{
    const QVariant repetition = m_light.getRepetitionTime();
    const QVariant start = m_light.getStartTime();
    // A repetition time of zero is shown as dashes, like a missing one; a start time of zero is
    // shown as a time.
    const bool hasRepetition = repetition.isValid() && repetition.toLongLong() != 0;
    const QString sequence = m_light.getStringSequenceType(m_light.getSequenceType(0));
    return {Sema::tr("Rep") + QLatin1Char(':')
                + (hasRepetition ? DateTime::displayCronoTime(repetition.toLongLong(), LINE_TIME_FORMAT, false)
                                 : NO_TIME),
            Sema::tr("Time") + QLatin1Char(':')
                + (start.isValid() ? DateTime::displayCronoTime(start.toLongLong(), LINE_TIME_FORMAT, false)
                                   : NO_TIME),
            Sema::tr("Seq") + QLatin1Char(':') + sequence, m_light.isOff() ? Sema::tr("OFF") : Sema::tr("ON"),
            Sema::tr("Quit")};
}

// The text goes in as the starting value and is parsed by the callers afterwards. The menu's box
// is reopened after a cancel too; if that fails, the next showLines() reports it.
bool SemaMenu::askTime(const QString &header, QString &text)
{
    closeBox();
    const Qt::Key key = m_app.inputBox().show(header, text, QString(), QString(), QString(), Sema::tr("Ok"),
                                              Sema::tr("Cancel"), TIME_INPUT_METHOD, TIME_LENGTH, nullptr,
                                              TIME_MASK);
    openBox();
    return !isCancelled(key);
}

void SemaMenu::editRepetitionTime()
{
    const QVariant current = m_light.getRepetitionTime();
    QString text = DateTime::displayCronoTime(current.isValid() ? current.toLongLong() : 0, EDIT_TIME_FORMAT, false);
    if (!askTime(Sema::tr("Repetition time"), text))
        return;
    qint64 value = 0;
    // Text that cannot be parsed is passed on as an invalid value, not dropped as in
    // editStartTime().
    const QVariant parsed = DateTime::stringToTimeWithPoint(text, &value, false, ':', '.')
        ? QVariant(qlonglong(value))
        : QVariant();
    if (!m_light.isOff()) {
        // Switched on again, the light finds out itself whether the new
        // time lets it run.
        m_light.setRepetitionTime(parsed);
        m_light.setIsOff(false);
    } else {
        m_light.changeRepetitionTimeWhenIsOff(parsed);
        m_light.startSequenceCyclic();
    }
}

void SemaMenu::editStartTime()
{
    const QVariant current = m_light.getStartTime();
    QString text = current.isValid() ? DateTime::displayCronoTime(current.toLongLong(), EDIT_TIME_FORMAT, false)
                                     : ZERO_TIME;
    if (!askTime(Sema::tr("Start time"), text))
        return;
    qint64 value = 0;
    // Zero is refused, so confirming the 00:00:00 offered when no start time is set changes
    // nothing.
    if (!DateTime::stringToTimeWithPoint(text, &value, false, ':', '.') || value == 0)
        return;
    // Read before the setters, so the restart depends on the state before the edit.
    const bool wasOn = !m_light.isOff();
    m_light.setStartTime(qlonglong(value));
    m_light.setStartDate(qlonglong(DateTime::getDate()));
    if (wasOn)
        m_light.startAutoSequence(qint64(DateTime::getDateTime()));
}

// The leave keys and 0 fall to the default; run() deals with them.
void SemaMenu::onAutoKey(int key)
{
    switch (key) {
    case Qt::Key_F1:
        editRepetitionTime();
        break;
    case Qt::Key_F2:
        editStartTime();
        break;
    case Qt::Key_F3: {
        // The menu steps through the everyday types only.
        Lock lock(m_light.sequenceMutex);
        const int type = m_light.sequenceType.value(0);
        // A type beyond the last menu type also goes to 0. Reading and writing under one lock
        // keeps another holder from changing it in between.
        m_light.sequenceType.insert(0, type >= LAST_MENU_TYPE ? 0 : type + 1);
        break;
    }
    case Qt::Key_F4:
        m_light.setIsOff(!m_light.isOff());
        break;
    default:
        break;
    }
}

void SemaMenu::run(bool autoMode)
{
    openBox();
    for (;;) {
        const QStringList lines = autoMode ? autoLines()
                                           : QStringList{QString(), QString(), QString(),
                                                         m_light.isOff() ? Sema::tr("OFF") : Sema::tr("ON"),
                                                         Sema::tr("Quit")};
        if (!showLines(lines))
            break;
        const int key = waitForKey();
        // Key 0 alone does not end the menu: a leftover queued quit from an earlier box just
        // redraws the lines and waits again.
        if (key == 0 && mustLeave())
            break;
        if (autoMode)
            onAutoKey(key);
        else if (key == Qt::Key_F4)
            m_light.setIsOff(!m_light.isOff());
        if (autoMode)
            m_light.calculateRepetitionTime();
        if (isLeaveKey(key) || mustLeave())
            break;
    }
    closeBox();
    // modifyAutoSequence() opens the menu only while hasActivationTime() holds, so this ends the
    // request that opened it.
    m_light.clearActivationTime();
}

} // namespace

void Sema::modifyAutoSequence()
{
    // Copied once, so the check and the menu's layout go by the same mode. The call returns when
    // the menu has been left.
    const int mode = sequenceMode;
    if (mode != SemaEnum::SEQUENCE_MODE_AUTO && mode != SemaEnum::SEQUENCE_MODE_AUTOSTART)
        return;
    Application *app = applicationPointer.data();
    if (!app || !hasActivationTime())
        return;
    SemaMenu(*this, *app).run(mode == SemaEnum::SEQUENCE_MODE_AUTO);
}

QObject *Sema::addSemaBox()
{
    Application *app = applicationPointer.data();
    if (!app)
        return nullptr;
    QObject *box = nullptr;
    // Also reached from openBox(), already on the application's thread. The caller must dispose of
    // the box, as closeBox() does.
    runOnThreadOf(app, [&] { box = BoxQuestion::makeForm(m_mainItem, "addSemaBox"); });
    return box;
}

void Sema::showSemaBox(QObject *box, const QVariant &repetition, const QVariant &time, const QVariant &sequence,
                       const QVariant &onOff, const QVariant &quit)
{
    if (box)
        BoxQuestion::invokeQueued(box, "setVisible", {repetition, time, sequence, onOff, quit});
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
