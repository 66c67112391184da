#include "eventrecorder.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "printouts/printer.h"

#include <QVariant>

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
    if (board)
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

void EventRecorder::clearRecords()
{
    QMutexLocker locker(&m_mutex);
    m_sent.clear();
    m_printed.clear();
    m_board.clear();
    m_boardSequence.clear();
    m_info.clear();
}

QString EventRecorder::reasonsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_mutex);
    QStringList reasons;
    for (const Record &entry : m_sent) {
        if (entry.id == idOf(event))
            reasons << entry.what;
    }
    return reasons.join(QLatin1Char(','));
}

QString EventRecorder::formsOf(const EventPtr &event) const
{
    QMutexLocker locker(&m_mutex);
    QStringList forms;
    for (const Record &entry : m_printed) {
        if (entry.id == idOf(event))
            forms << entry.what;
    }
    return forms.join(QLatin1Char(','));
}

QStringList EventRecorder::boardCommands() const
{
    QMutexLocker locker(&m_mutex);
    QStringList commands;
    for (const Record &entry : m_board)
        commands << entry.what;
    return commands;
}

QStringList EventRecorder::boardSequence() const
{
    QMutexLocker locker(&m_mutex);
    QStringList commands;
    for (const Record &entry : m_boardSequence)
        commands << entry.what;
    return commands;
}

QStringList EventRecorder::messages() const
{
    QMutexLocker locker(&m_mutex);
    QStringList texts;
    for (const Record &entry : m_info)
        texts << entry.what;
    return texts;
}
