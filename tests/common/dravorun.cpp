/*
 * Runs the dravo executable inside a temporary home and lets a test observe it from outside. The
 * constructor prepares the environment and the settings file but does not start the process, so a
 * test can still change settings or the launch options first. Afterwards the state is read from
 * the log file, the settings file and /proc, each time anew, so a test can poll these methods
 * while the process works.
 */
#include "dravorun.h"

#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

#include <signal.h>
#include <sys/resource.h>

namespace DravoTest {

QString dravoBinary()
{
    const QString binaryDir = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (!binaryDir.isEmpty())
        return binaryDir + QStringLiteral("/src/dravo");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/dravo");
}

// QProcess calls this in the child between fork and exec, so the limit and the signal mask reach
// dravo and leave the test process alone.
void DravoProcess::setupChildProcess()
{
    if (descriptorLimit > 0) {
        const rlimit limit{rlim_t(descriptorLimit), rlim_t(descriptorLimit)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (!blockStopSignals)
        return;
    // A blocked signal mask survives exec.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
}

DravoRun::DravoRun()
{
    const QString root = m_home.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted over a copy of the system environment, so these replace the user's own values.
    for (const auto &variable : homeVariables(root))
        env.insert(QString::fromLatin1(variable.first), variable.second);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(root);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A local object, so its values are written to the file at the latest when the constructor
    // returns, before a test can start the process.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    presetFreePorts(settings);
}

DravoRun::~DravoRun()
{
    // Waits after the kill so that the process is gone before m_home removes its folder.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString DravoRun::logFile() const
{
    return m_home.path() + QStringLiteral("/.local/share/Tessaro/Dravo/Dravo.log");
}

QString DravoRun::settingsFile() const
{
    return m_home.path() + QStringLiteral("/.config/Tessaro/Dravo.conf");
}

QStringList DravoRun::logLines() const
{
    QFile file(logFile());
    // A log that does not exist yet reads as no lines, so polling may begin before the process has
    // written any.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool DravoRun::logContains(const QString &text) const
{
    return logLines().join(QLatin1Char('\n')).contains(text);
}

QVariant DravoRun::setting(const QString &key) const
{
    return QSettings(settingsFile(), QSettings::IniFormat).value(key);
}

void DravoRun::setSetting(const QString &key, const QVariant &value)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(key, value);
}

quint16 DravoRun::listeningPort(const QString &line) const
{
    const QRegularExpression listens(QRegularExpression::escape(line) + QStringLiteral(" listens on \\S+ port (\\d+)$"));
    quint16 port = 0;
    // Goes through the whole log without stopping, so the last matching line wins. A line ending
    // in "port 40123" gives 40123.
    for (const QString &logged : logLines()) {
        const QRegularExpressionMatch match = listens.match(logged);
        if (match.hasMatch())
            port = quint16(match.captured(1).toUInt());
    }
    return port;
}

void DravoRun::signal(int number)
{
    ::kill(static_cast<pid_t>(m_process.processId()), number);
}

QStringList DravoRun::threadNames() const
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(m_process.processId());
    QStringList names;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        // A thread may end between the listing and this open; it is then left out.
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace DravoTest
