#pragma once
// Records what the timing road sends out while a test runs: the serial
// reasons and the printer's forms of each event, the printed lines, the
// displayboard commands and the info-bar texts. Recording runs on the
// emitting threads; every list is read under one lock.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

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

    EventRecorder(Wenlo::Vek3::UI::Application &app, Wenlo::Vek3::UI::RunningDisplayboard *board);
    ~EventRecorder();
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    // The serial reasons sent for the event, in order ("0,$").
    QString reasonsOf(const EventPtr &event) const;
    // The printer forms of the event, in order ("0,6").
    QString formsOf(const EventPtr &event) const;
    // The printer's text pieces in order, line ends kept.
    QStringList printedLines() const;
    // All printed text as one string.
    QString printedText() const;
    // The displayboard commands "command:bib" in order.
    QStringList boardCommands() const;
    // The displayboard commands "command:bib/run/mode" in order.
    QStringList boardSequence() const;
    // The info-bar texts shown.
    QStringList messages() const;

    // Forgets what was recorded.
    void clear();

private:
    struct Record
    {
        QString id;
        QString what;
    };
    // Shared with the connected slots, so that a slot still running on an
    // emitting thread while the recorder goes never writes freed lists.
    struct Lists
    {
        mutable QMutex mutex;
        QList<Record> sent;
        QList<Record> printed;
        QList<Record> lines;
        QList<Record> board;
        QList<Record> boardSequence;
        QList<Record> info;
    };
    static void record(Lists &lists, QList<Record> Lists::*list, const QString &id, const QString &what);
    static QString joined(const QList<Record> &list, const QString &id);
    static QStringList whats(const QList<Record> &list);

    std::shared_ptr<Lists> m_lists = std::make_shared<Lists>();
    QList<QMetaObject::Connection> m_connections;
};
