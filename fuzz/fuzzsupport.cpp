/*
 * Sets up the process for the fuzz targets and the seed writer, converts their input and ends the
 * process when a property fails. start() has to run first: it makes the application object and the
 * temporary folder whose path dataFolder() returns. A failed check and a fatal Qt message both
 * print to stderr and abort, which libFuzzer takes as a crash.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

namespace DravoFuzz {

namespace {

QTemporaryDir *folder = nullptr;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
    std::abort();
}

} // namespace

void start(int *argc, char ***argv)
{
    // A second call changes nothing, so the folder stays the same.
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(quiet);
    // Lives for the whole process, as libFuzzer calls the target until it exits.
    new QCoreApplication(*argc, *argv);
    folder = new QTemporaryDir;
    qApp->setProperty("DB_DIR", folder->path());
    qApp->setProperty("DATABASE_DIRECTORY", folder->path());
    qApp->setProperty("DATABASE_TRACE", false);
}

QString dataFolder()
{
    return folder ? folder->path() : QString();
}

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    // Copies the input, so the result outlives libFuzzer's buffer.
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

void require(bool ok, const char *property, const QString &detail)
{
    if (ok)
        return;
    std::fprintf(stderr, "Property broken: %s %s\n", property, qPrintable(detail));
    std::abort();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write fails the check just as a file that does not open.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(), "the input is written",
            path);
}

} // namespace DravoFuzz

// libFuzzer calls it once before the first input.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    DravoFuzz::start(argc, argv);
    return 0;
}
