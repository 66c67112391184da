/*
 * Collects what the application sends, prints, shows on a board and reports, as text records a
 * test can compare. Each signal handler runs on the thread that emits and appends under the mutex
 * of the shared lists; the getters take the same mutex and return copies. Handlers hold the lists
 * through a shared pointer and never touch the recorder, so one still running while the recorder
 * is destroyed keeps valid lists.
 */
#include "eventrecorder.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "printouts/printer.h"

using namespace Wenlo::Vek3::UI;

namespace {

// A null event gives an empty id, the same id that records without an event carry.
QString idOf(const EventRecorder::EventPtr &event)
{
    return event ? event->getidEvent().toString() : QString();
}

} // namespace

EventRecorder::EventRecorder(Application &app, RunningDisplayboard *board)
{
    // Connected without a receiver object, so the handler is called directly in the emitting
    // thread and the connection has to be kept for the destructor to cut.
    m_connections << QObject::connect(&app.serial()->announcer, &SerialAnnouncer::eventSent,
                                      [lists = m_lists](bool, const EventPtr &event, char reason) {
                                          record(*lists, &Lists::sent, idOf(event), QString(QLatin1Char(reason)));
                                      });
    m_connections << QObject::connect(app.printer(), &Printer::eventPrinted, [lists = m_lists](const EventPtr &event, int code) {
        record(*lists, &Lists::printed, idOf(event), QString::number(code));
    });
    m_connections << QObject::connect(app.printer(), &Printer::newText,
                                      [lists = m_lists](const QString &text, bool) { record(*lists, &Lists::lines, QString(), text); });
    // Without a board both board lists simply stay empty.
    if (board) {
        m_connections << QObject::connect(board, &RunningDisplayboard::commandPut,
                                          [lists = m_lists](int, int command, const QVariant &bib, int run, int, int mode) {
                                              // One emission makes two records, a short and a long
                                              // one: command 7 for bib 12 in run 1 with mode 0
                                              // gives "7:12" and "7:12/1/0". Each takes the mutex
                                              // by itself, so a reader on another thread may see
                                              // the first without the second.
                                              record(*lists, &Lists::board, QString(),
                                                     QStringLiteral("%1:%2").arg(command).arg(bib.toString()));
                                              record(*lists, &Lists::boardSequence, QString(),
                                                     QStringLiteral("%1:%2/%3/%4")
                                                         .arg(command)
                                                         .arg(bib.toString())
                                                         .arg(run)
                                                         .arg(mode));
                                          });
    }
    m_connections << QObject::connect(
        &app.infoBarMessage(), &InfoBarMessage::showInfoMessage,
        [lists = m_lists](const QString &text, int, const QString &) { record(*lists, &Lists::info, QString(), text); });
}

EventRecorder::~EventRecorder()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
    // A record made before the disconnect is ordered before the lists go
    // here; one still under way holds the lists itself.
    QMutexLocker locker(&m_lists->mutex);
}

// The member pointer picks the list, so all appending goes through this one lock.
void EventRecorder::record(Lists &lists, QList<Record> Lists::*list, const QString &id, const QString &what)
{
    QMutexLocker locker(&lists.mutex);
    (lists.*list).append({id, what});
}

// Empties all lists under one lock; the connections stay, and recording goes on.
void EventRecorder::clear()
{
    QMutexLocker locker(&m_lists->mutex);
    m_lists->sent.clear();
    m_lists->printed.clear();
    m_lists->lines.clear();
    m_lists->board.clear();
    m_lists->boardSequence.clear();
    m_lists->info.clear();
}

// Takes no lock: the caller must hold the mutex. Matches are joined in order of arrival, so
// reasons A and B give "A,B", and no match gives an empty string.
QString EventRecorder::joined(const QList<Record> &list, const QString &id)
{
    QStringList found;
    for (const Record &entry : list) {
        if (entry.id == id)
            found << entry.what;
    }
    return found.join(QLatin1Char(','));
}

// Like joined, relies on the caller's lock; the copy it returns can be used after the lock is
// released.
QStringList EventRecorder::whats(const QList<Record> &list)
{
    QStringList found;
    for (const Record &entry : list)
        found << entry.what;
    return found;
}

QString EventRecorder::reasonsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_lists->mutex);
    return joined(m_lists->sent, idOf(event));
}

QString EventRecorder::formsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_lists->mutex);
    return joined(m_lists->printed, idOf(event));
}

QStringList EventRecorder::printedLines() const
{
    QMutexLocker locker(&m_lists->mutex);
    return whats(m_lists->lines);
}

QString EventRecorder::printedText() const
{
    // printedLines takes the mutex, which is not recursive, so locking here as well would
    // deadlock. The pieces are joined without a separator.
    return printedLines().join(QString());
}

QStringList EventRecorder::boardCommands() const
{
    QMutexLocker locker(&m_lists->mutex);
    return whats(m_lists->board);
}

QStringList EventRecorder::boardSequence() const
{
    QMutexLocker locker(&m_lists->mutex);
    return whats(m_lists->boardSequence);
}

QStringList EventRecorder::messages() const
{
    QMutexLocker locker(&m_lists->mutex);
    return whats(m_lists->info);
}
