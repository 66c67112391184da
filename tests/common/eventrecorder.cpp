#include "eventrecorder.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "printouts/printer.h"

using namespace Wenlo::Vek3::UI;

namespace {

QString idOf(const EventRecorder::EventPtr &event)
{
    return event ? event->getidEvent().toString() : QString();
}

} // namespace

EventRecorder::EventRecorder(Application &app, RunningDisplayboard *board)
{
    m_connections << QObject::connect(&app.serial()->announcer, &SerialAnnouncer::eventSent,
                                      [this](bool, const EventPtr &event, char reason) {
                                          record(m_sent, idOf(event), QString(QLatin1Char(reason)));
                                      });
    m_connections << QObject::connect(app.printer(), &Printer::eventPrinted, [this](const EventPtr &event, int code) {
        record(m_printed, idOf(event), QString::number(code));
    });
    m_connections << QObject::connect(app.printer(), &Printer::newText,
                                      [this](const QString &text, bool) { record(m_lines, QString(), text); });
    if (board) {
        m_connections << QObject::connect(board, &RunningDisplayboard::commandPut,
                                          [this](int, int command, const QVariant &bib, int run, int, int mode) {
                                              record(m_board, QString(),
                                                     QStringLiteral("%1:%2").arg(command).arg(bib.toString()));
                                              record(m_boardSequence, QString(),
                                                     QStringLiteral("%1:%2/%3/%4")
                                                         .arg(command)
                                                         .arg(bib.toString())
                                                         .arg(run)
                                                         .arg(mode));
                                          });
    }
    m_connections << QObject::connect(
        &app.infoBarMessage(), &InfoBarMessage::showInfoMessage,
        [this](const QString &text, int, const QString &) { record(m_info, QString(), text); });
}

EventRecorder::~EventRecorder()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

void EventRecorder::record(QList<Record> &list, const QString &id, const QString &what)
{
    QMutexLocker locker(&m_mutex);
    list.append({id, what});
}

void EventRecorder::clear()
{
    QMutexLocker locker(&m_mutex);
    m_sent.clear();
    m_printed.clear();
    m_lines.clear();
    m_board.clear();
    m_boardSequence.clear();
    m_info.clear();
}

QString EventRecorder::joined(const QList<Record> &list, const QString &id)
{
    QStringList found;
    for (const Record &entry : list) {
        if (entry.id == id)
            found << entry.what;
    }
    return found.join(QLatin1Char(','));
}

QStringList EventRecorder::whats(const QList<Record> &list)
{
    QStringList found;
    for (const Record &entry : list)
        found << entry.what;
    return found;
}

QString EventRecorder::reasonsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_mutex);
    return joined(m_sent, idOf(event));
}

QString EventRecorder::formsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_mutex);
    return joined(m_printed, idOf(event));
}

QStringList EventRecorder::printedLines() const
{
    QMutexLocker locker(&m_mutex);
    return whats(m_lines);
}

QString EventRecorder::printedText() const
{
    return printedLines().join(QString());
}

QStringList EventRecorder::boardCommands() const
{
    QMutexLocker locker(&m_mutex);
    return whats(m_board);
}

QStringList EventRecorder::boardSequence() const
{
    QMutexLocker locker(&m_mutex);
    return whats(m_boardSequence);
}

QStringList EventRecorder::messages() const
{
    QMutexLocker locker(&m_mutex);
    return whats(m_info);
}
