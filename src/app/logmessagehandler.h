#pragma once
// The process's Qt message handler. Every message goes first to the handler
// installed before it (Qt's, which prints it), then one line is appended to
// the log file:
//
//   level|yyyy-MM-dd hh:mm:ss.zzz|function|entity|message
//
// level is DEBUG (debug, info), WARN or ERROR (critical, fatal); function is
// the bare name of the issuing function, entity the entity class in its
// signature (both empty when unknown). The file is opened and closed for each
// message and never rotated. Warnings and errors also go to the LogTail of
// the application, if one is set, as "hh.mm.ss.zzz function: message\n".
//
// One process-wide mutex serialises the file write and the tail append; the
// handler issues no message of its own while it holds it. All functions here
// are thread safe.

#include <QString>
#include <QtGlobal>

class QDateTime;
class QTime;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LogTail;

// Installs logMessageHandler the first time it is called in the process,
// writing to logFile when fileEnabled; later calls do nothing. Returns
// whether this call installed it.
bool installLogMessageHandler(const QString &logFile, bool fileEnabled);

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Switches the file output; the path stays.
void setLogFileEnabled(bool enabled);

// From here on debug and info messages stay off the console, and only
// warnings and errors reach it; the log file, installed later, still gets
// them all. Call before installLogMessageHandler, which hands its messages on
// to this filter.
void keepDebugOffTheConsole();

// Where warnings and errors go besides the file; null for nowhere. A caller
// that sets its tail must clear it (or set another) before the tail dies.
void setLogTail(LogTail *tail);
// Clears the tail only when it is still the one given.
void clearLogTail(LogTail *tail);

// Deletes the log file between two messages. False when it did not exist or
// could not be removed.
bool removeLogFile(const QString &path);

// From a signal handler. The interrupted thread may hold the heap's lock or
// the log mutex, so this takes neither: no allocation, only write(2) and
// open(2). Writes `text` to standard error and, while the file output is on,
// appends it to the log file as a debug line stamped with the local time.
// `more`, if given, is called once with each of the two descriptors to write
// the rest of the message there, ending with its line break.
void logFromSignalHandler(const char *text, void (*more)(int fd) = nullptr);

// The pieces of a line, for the tests and the handler.
QString logFunctionName(const QString &function);
QString logEntityName(const QString &function);
QString logLevelWord(QtMsgType type);
QString logLine(QtMsgType type, const QDateTime &time, const QString &function, const QString &entity, const QString &message);
QString logViewEntry(const QTime &time, const QString &function, const QString &message);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
