/*
 * Links three steps across two threads: the message handler arms the watch, the next dataChanged
 * starts a thread that holds the guard shared, and that thread compares the watched events' bib
 * numbers and flags with its first look. held() and changedWhileHeld() join the thread before they
 * answer.
 */
#include "fieldsguardwatch.h"

#include "models/eventfields.h"

#include <QStringList>

#include <chrono>
#include <shared_mutex>

namespace RaceTest {

namespace {

// A message handler is a plain function without an object, so handle() finds its watch here.
FieldsGuardWatch *current = nullptr;

} // namespace

FieldsGuardWatch::FieldsGuardWatch(QAbstractItemModel &events,
                                   const QVector<Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>> &watched,
                                   const QString &refusal)
    : m_watched(watched)
    , m_refusal(refusal)
{
    current = this;
    m_previous = qInstallMessageHandler(&FieldsGuardWatch::handle);
    // Direct: the row is put back on this thread, and the next one right after.
    m_rows = QObject::connect(&events, &QAbstractItemModel::dataChanged, &events, [this] {
        if (!m_armed || m_started)
            return;
        m_started = true;
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        m_holder = std::thread([this, &holding] { holdAndLook(holding); });
        // Returns once the guard is held and the first look taken, so a write after this slot
        // meets a held guard. The emitting thread must not hold the guard exclusively, or this
        // wait would not end.
        held.wait();
    }, Qt::DirectConnection);
}

FieldsGuardWatch::~FieldsGuardWatch()
{
    // Disconnected first, so that no new thread can start while the old one is joined.
    QObject::disconnect(m_rows);
    if (m_holder.joinable())
        m_holder.join();
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

void FieldsGuardWatch::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    FieldsGuardWatch *watch = current;
    if (watch && type == QtCriticalMsg && message.contains(watch->m_refusal))
        watch->m_armed = true;
    if (watch && watch->m_previous)
        watch->m_previous(type, context, message);
}

void FieldsGuardWatch::holdAndLook(std::promise<void> &holding)
{
    std::shared_lock<std::shared_mutex> reading(Wenlo::Vek3::UI::EventFields::guard());
    const QString before = stateOfWatched();
    holding.set_value();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HOLD_MS);
    // Stops at the first change, so the full HOLD_MS passes only when nothing changed.
    while (std::chrono::steady_clock::now() < until && !m_changed) {
        if (stateOfWatched() != before)
            m_changed = true;
        std::this_thread::yield();
    }
}

QString FieldsGuardWatch::stateOfWatched() const
{
    QStringList state;
    for (const auto &event : m_watched)
        state << QStringLiteral("%1/%2").arg(event->getBibNumber()).arg(event->getFlag());
    return state.join(QLatin1Char(' '));
}

bool FieldsGuardWatch::held()
{
    if (m_holder.joinable())
        m_holder.join();
    return m_started;
}

bool FieldsGuardWatch::changedWhileHeld()
{
    held();
    return m_changed;
}

} // namespace RaceTest
