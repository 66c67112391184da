#include "app/logmessagehandler.h"

#include "app/logtail.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString LEVEL_DEBUG = QStringLiteral("DEBUG");
const QString LEVEL_WARN = QStringLiteral("WARN");
const QString LEVEL_ERROR = QStringLiteral("ERROR");
const QString LINE_TIME_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const QString VIEW_TIME_FORMAT = QStringLiteral("hh.mm.ss.zzz");
const QString VIEW_ENTRY = QStringLiteral("%1 %2: %3\n");
const QChar SEPARATOR = QLatin1Char('|');

struct HandlerState {
    QMutex mutex;
    QtMessageHandler previous = nullptr; // set once at installation
    bool installed = false;
    QString path;
    bool fileEnabled = false;
    LogTail *tail = nullptr;
};

// Never destroyed: static objects destroyed at exit may still log.
HandlerState &state()
{
    static HandlerState *const s = new HandlerState;
    return *s;
}

const QRegularExpression &entityPattern()
{
    static const QRegularExpression pattern(QStringLiteral("::Entities::(\\w+)\\W"));
    return pattern;
}

// Caller holds the mutex (or gave up waiting for it).
void writeLocked(HandlerState &s, QtMsgType type, const QString &function, const QString &entity, const QString &message)
{
    if (s.fileEnabled && !s.path.isEmpty()) {
        QFile file(s.path);
        // A file that cannot be opened costs the line: reporting it would log again.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&file);
            out << logLine(type, QDateTime::currentDateTime(), function, entity, message) << '\n';
            out.flush();
        }
    }
    if (s.tail && type != QtDebugMsg && type != QtInfoMsg)
        s.tail->append(logViewEntry(QTime::currentTime(), function, message));
}

} // namespace

// The function's own parameter list is the first "(" outside template
// brackets; the name is the identifier before it (template arguments of the
// function itself skipped). Parameter types may hold parentheses of their own
// (std::function<void()>), so a pattern over the whole text cannot find it.
QString logFunctionName(const QString &function)
{
    QString text = function;
    text.replace(QLatin1String("(anonymous namespace)"), QLatin1String("anonymous_namespace"));
    int depth = 0;
    int open = -1;
    for (int i = 0; i < text.size() && open < 0; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>') && depth > 0)
            --depth;
        else if (c == QLatin1Char('(') && depth == 0)
            open = i;
    }
    if (open < 0)
        return function;
    int end = open;
    if (end > 0 && text.at(end - 1) == QLatin1Char('>')) {
        int nested = 0;
        while (end > 0) {
            const QChar c = text.at(--end);
            if (c == QLatin1Char('>'))
                ++nested;
            else if (c == QLatin1Char('<') && --nested == 0)
                break;
        }
    }
    int begin = end;
    while (begin > 0 && (text.at(begin - 1).isLetterOrNumber() || text.at(begin - 1) == QLatin1Char('_')))
        --begin;
    return begin < end ? text.mid(begin, end - begin) : function;
}

QString logEntityName(const QString &function)
{
    const QRegularExpressionMatch match = entityPattern().match(function);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString logLevelWord(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return LEVEL_WARN;
    case QtCriticalMsg:
    case QtFatalMsg:
        return LEVEL_ERROR;
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return LEVEL_DEBUG;
}

QString logLine(QtMsgType type, const QDateTime &time, const QString &function, const QString &entity, const QString &message)
{
    return logLevelWord(type) + SEPARATOR + time.toString(LINE_TIME_FORMAT) + SEPARATOR + function + SEPARATOR + entity
        + SEPARATOR + message;
}

QString logViewEntry(const QTime &time, const QString &function, const QString &message)
{
    return VIEW_ENTRY.arg(time.toString(VIEW_TIME_FORMAT), function, message);
}

bool installLogMessageHandler(const QString &logFile, bool fileEnabled)
{
    HandlerState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.installed)
            return false;
        s.installed = true;
        s.path = logFile;
        s.fileEnabled = fileEnabled;
    }
    // Outside the lock: a message in between goes to the old handler only.
    s.previous = qInstallMessageHandler(logMessageHandler);
    return true;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    HandlerState &s = state();
    if (s.previous)
        s.previous(type, context, message);

    QString function;
    QString entity;
    if (context.function) {
        const QString signature = QString::fromLocal8Bit(context.function);
        function = logFunctionName(signature);
        entity = logEntityName(signature);
    }
    QMutexLocker lock(&s.mutex);
    writeLocked(s, type, function, entity, message);
}

void setLogFileEnabled(bool enabled)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.fileEnabled = enabled;
}

void setLogTail(LogTail *tail)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.tail = tail;
}

void clearLogTail(LogTail *tail)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.tail == tail)
        s.tail = nullptr;
}

bool removeLogFile(const QString &path)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    return QFile::exists(path) && QFile::remove(path);
}

void logFromSignalHandler(const QString &text)
{
    HandlerState &s = state();
    if (s.previous)
        s.previous(QtDebugMsg, QMessageLogContext(), text);
    else
        std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    const bool locked = s.mutex.tryLock(1000);
    writeLocked(s, QtDebugMsg, QString(), QString(), text);
    if (locked)
        s.mutex.unlock();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
