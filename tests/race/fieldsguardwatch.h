#pragma once
// Catches a write of a listed event's fields that does not hold the events'
// fields guard (models/eventfields.h). Armed by the refusal logged when a
// change fails, it takes the guard shared on a thread of its own at the next
// dataChanged of the events model (a rolled-back change put back in one row)
// and holds it for HOLD_MS while it looks at the watched events: a write
// that holds the guard waits until it lets go, one that does not changes
// them meanwhile. A write that holds the guard makes the change wait HOLD_MS.
//
// Thread rules: made, armed and read on the model's thread; one at a time.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QAbstractItemModel>
#include <QMetaObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <future>
#include <thread>

namespace RaceTest {

class FieldsGuardWatch
{
public:
    static constexpr int HOLD_MS = 300;

    // refusal: a part of the critical message of the refused change.
    FieldsGuardWatch(QAbstractItemModel &events, const QVector<Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>> &watched,
                     const QString &refusal);
    ~FieldsGuardWatch();
    FieldsGuardWatch(const FieldsGuardWatch &) = delete;
    FieldsGuardWatch &operator=(const FieldsGuardWatch &) = delete;

    // Whether the guard was held at all, and whether a watched event changed
    // while it was (waits for the hold to end).
    bool held();
    bool changedWhileHeld();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void holdAndLook(std::promise<void> &holding);
    QString stateOfWatched() const;

    QVector<Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>> m_watched;
    QString m_refusal;
    std::atomic<bool> m_armed{false};
    bool m_started = false;
    std::atomic<bool> m_changed{false};
    std::thread m_holder;
    QMetaObject::Connection m_rows;
    QtMessageHandler m_previous = nullptr;
};

} // namespace RaceTest
