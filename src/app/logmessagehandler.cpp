#include "app/logmessagehandler.h"

#include "app/logtail.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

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
    LogTail *tail = nullptr;
};

// What a signal handler reads besides the handler's state: zero-initialised
// before any code runs, so the handler never allocates it.
struct SignalLogState {
    // Written under the handler's mutex.
    std::atomic<bool> fileEnabled;
    // The path as open(2) takes it, set once at installation; empty if it
    // did not fit.
    char path[PATH_MAX];
    // Local time minus UTC, kept from the last line written, so that a
    // signal handler can stamp its line without the time zone functions.
    std::atomic<int> utcOffsetSeconds;
};
SignalLogState signalLog;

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
    if (signalLog.fileEnabled && !s.path.isEmpty()) {
        QFile file(s.path);
        // A file that cannot be opened costs the line: reporting it would log again.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            const QDateTime now = QDateTime::currentDateTime();
            signalLog.utcOffsetSeconds = now.offsetFromUtc();
            QTextStream out(&file);
            out << logLine(type, now, function, entity, message) << '\n';
            out.flush();
        }
    }
    if (s.tail && type != QtDebugMsg && type != QtInfoMsg)
        s.tail->append(logViewEntry(QTime::currentTime(), function, message));
}

void writeAll(int fd, const char *bytes, size_t size)
{
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += size_t(n);
    }
}

// Appends to a fixed buffer; what does not fit is cut.
class SignalSafeText
{
public:
    void add(const char *text)
    {
        while (*text && m_size < sizeof(m_bytes))
            m_bytes[m_size++] = *text++;
    }
    void addNumber(long value, int width)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < int(sizeof(digits)));
        for (; width > count; --width)
            add("0");
        while (count > 0 && m_size < sizeof(m_bytes))
            m_bytes[m_size++] = digits[--count];
    }
    void writeTo(int fd) const { writeAll(fd, m_bytes, m_size); }

private:
    char m_bytes[64];
    size_t m_size = 0;
};

// "yyyy-MM-dd hh:mm:ss.zzz" of the local time, from the clock and the offset
// kept by the last line (days to a civil date after H. Hinnant's algorithm).
void addLocalTime(SignalSafeText &line, int utcOffsetSeconds)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long local = (long long)now.tv_sec + utcOffsetSeconds;
    long long days = local / 86400;
    long long second = local % 86400;
    if (second < 0) {
        second += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber(long(year), 4);
    line.add("-");
    line.addNumber(long(month), 2);
    line.add("-");
    line.addNumber(long(day), 2);
    line.add(" ");
    line.addNumber(long(second / 3600), 2);
    line.add(":");
    line.addNumber(long(second / 60 % 60), 2);
    line.add(":");
    line.addNumber(long(second % 60), 2);
    line.add(".");
    line.addNumber(long(now.tv_nsec / 1000000), 3);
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

namespace {

QtMessageHandler consoleHandler = nullptr;

void consoleFilter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (consoleHandler)
        consoleHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void keepDebugOffTheConsole()
{
    consoleHandler = qInstallMessageHandler(consoleFilter);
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
        signalLog.fileEnabled = fileEnabled;
        const QByteArray encoded = QFile::encodeName(logFile);
        if (encoded.size() < int(sizeof(signalLog.path)))
            std::memcpy(signalLog.path, encoded.constData(), size_t(encoded.size()) + 1);
        signalLog.utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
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
    signalLog.fileEnabled = enabled;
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

void logFromSignalHandler(const char *text, void (*more)(int fd))
{
    const int savedErrno = errno;
    const auto writeMessage = [&](int fd) {
        writeAll(fd, text, std::strlen(text));
        if (more)
            more(fd);
        else
            writeAll(fd, "\n", 1);
    };
    writeMessage(STDERR_FILENO);

    if (signalLog.fileEnabled && signalLog.path[0] != '\0') {
        const int fd = ::open(signalLog.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            SignalSafeText prefix;
            prefix.add("DEBUG|");
            addLocalTime(prefix, signalLog.utcOffsetSeconds);
            prefix.add("|||");
            prefix.writeTo(fd);
            writeMessage(fd);
            ::close(fd);
        }
    }
    errno = savedErrno;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
