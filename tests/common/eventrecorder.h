#pragma once
// Records what a race's outputs said, in order: the serial reasons and the
// printer forms of each event, the displayboard commands and the info-bar
// texts. Any thread may emit them; the recorder keeps them under its lock.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class RunningDisplayboard;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

class EventRecorder
{
public:
    using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

    // Listens to the application's serial hub, printer and info bar, and to
    // the race's running displayboard.
    EventRecorder(Wenlo::Vek3::UI::Application &app, Wenlo::Vek3::UI::RunningDisplayboard *board);
    ~EventRecorder();
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    // The serial reasons sent for the event, in order.
    QString reasonsOf(const EventPtr &event) const;
    // The printer forms of the event, in order ("0,1").
    QString formsOf(const EventPtr &event) const;
    // The displayboard commands "command:bib" in order.
    QStringList boardCommands() const;
    // The displayboard commands "command:bib/run/mode" in order.
    QStringList boardSequence() const;
    // The info-bar texts shown.
    QStringList messages() const;

    // Forgets what was recorded.
    void clearRecords();

private:
    struct Record
    {
        QString id;
        QString what;
    };
    void record(QList<Record> &list, const QString &id, const QString &what);

    mutable QMutex m_mutex;
    QList<Record> m_sent;
    QList<Record> m_printed;
    QList<Record> m_board;
    QList<Record> m_boardSequence;
    QList<Record> m_info;
    QList<QMetaObject::Connection> m_connections;
};
