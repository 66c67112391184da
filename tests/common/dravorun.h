#pragma once
// The real dravo executable in a process of its own, with its own HOME and
// XDG folders: for tests of what only the whole process shows (its start-up
// and shutdown, a crash, a server under a flood of clients).

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace DravoTest {

// The built executable (DRAVO_BINARY_DIR, else beside the test's folder).
QString dravoBinary();

// Started, when asked, with SIGTERM and SIGINT blocked, as a launcher may
// start it: a stop signal sent at once stays pending until Dravo lets it in;
// and, when asked, with a descriptor limit of its own (soft and hard), as a
// small system gives it.
class DravoProcess : public QProcess
{
public:
    bool blockStopSignals = false;
    int descriptorLimit = 0;

protected:
    void setupChildProcess() override;
};

// One run of the real executable with its own HOME and XDG folders; killed
// when still running at the end.
class DravoRun
{
public:
    DravoRun();
    ~DravoRun();
    DravoRun(const DravoRun &) = delete;
    DravoRun &operator=(const DravoRun &) = delete;

    DravoProcess &process() { return m_process; }
    QString logFile() const;
    QString settingsFile() const;

    QStringList logLines() const;
    bool logContains(const QString &text) const;

    QVariant setting(const QString &key) const;
    // Written before the start, where the run reads its operator settings.
    void setSetting(const QString &key, const QVariant &value);

    void signal(int number);

    // The port that line ("The serial link", "The displayboard link", "The
    // network link") listens on, as the run's log says; 0 while it does not.
    // The run's settings leave every port to the system.
    quint16 listeningPort(const QString &line) const;

    // The names the system shows for the process's threads (cut to 15 bytes).
    QStringList threadNames() const;

    QByteArray output() { return m_process.readAll(); }

private:
    QTemporaryDir m_home;
    DravoProcess m_process;
};

} // namespace DravoTest
