/*
 * Runs a command line tool to its end or a time limit and hands back its output or a one-line
 * error. runTool finds the program, starts it with both outputs on pipes, lets drain collect them,
 * then reaps the process and judges its exit.
 */
#include "toolrun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace ReportsTest {

namespace {

// Close-on-exec keeps spare pipe ends out of started tools; a stray write end there would hold
// back the end of the stream.
bool closeOnExecPipe(int ends[2])
{
    return ::pipe2(ends, O_CLOEXEC) == 0;
}

// Reads both pipes to their ends, or until the deadline; false on the
// deadline.
bool drain(int outFd, int errFd, const QDeadlineTimer &deadline, QByteArray *out, QByteArray *err)
{
    // Both pipes are read in one loop, since a tool blocked on a full error pipe would never
    // finish its output.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    QByteArray *sinks[2] = {out, err};
    int open = 2;
    while (open > 0) {
        // A deadline without limit gives -1, which poll takes as waiting for ever.
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(fds, 2, left < 0 ? -1 : int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // poll skips an entry with a negative descriptor, so a finished pipe no longer
                // wakes the loop.
                fds[i].fd = -1;
                --open;
                continue;
            }
            sinks[i]->append(buffer, int(got));
        }
    }
    return true;
}

} // namespace

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    ToolRun run;
    const QString command = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    int out[2];
    int err[2];
    if (!closeOnExecPipe(out)) {
        run.error = command + QStringLiteral(": no pipe");
        return run;
    }
    if (!closeOnExecPipe(err)) {
        ::close(out[0]);
        ::close(out[1]);
        run.error = command + QStringLiteral(": no pipe");
        return run;
    }

    // Found on the PATH once, as QProcess finds it, instead of at each run.
    static QHash<QString, QString> found;
    auto known = found.find(program);
    // An empty path is kept too, so a tool not found once counts as missing for the rest of the
    // process.
    if (known == found.end())
        known = found.insert(program, QStandardPaths::findExecutable(program));
    if (known->isEmpty()) {
        run.error = command + QStringLiteral(": not found");
        ::close(out[0]);
        ::close(out[1]);
        ::close(err[0]);
        ::close(err[1]);
        return run;
    }
    std::vector<QByteArray> words{QFile::encodeName(*known)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    // These pointers lead into the arrays of words, which must stay unchanged until the spawn.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends close before drain: while one is open, the pipes never report their
    // end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        // posix_spawn returns its error number, so errno is not used.
        run.error = command + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(spawned));
        return run;
    }

    QByteArray errors;
    const bool ended = drain(out[0], err[0], QDeadlineTimer(timeoutMs), &run.output, &errors);
    ::close(out[0]);
    ::close(err[0]);
    // Without the kill, waitpid could block on a tool that is still running; the wait is needed
    // either way to reap it.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit code 0 within the time is the only success. A tool ended by a signal has no exit code
    // and is reported as crashed.
    run.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) {
        const QString how = !ended ? QStringLiteral("timed out")
                            : WIFEXITED(status) ? QStringLiteral("exit code %1").arg(WEXITSTATUS(status))
                                                : QStringLiteral("crashed");
        run.error = command + QStringLiteral(": ") + how + QStringLiteral(": ") + QString::fromLocal8Bit(errors);
    }
    return run;
}

} // namespace ReportsTest
