// The seed regression of the ordinary build: a fuzz target linked with this
// main in place of libFuzzer's runs each input once and stops. Arguments are
// files or folders (every regular file in a folder, by name); a folder that
// does not exist is passed over, since not every target has both kinds of
// seeds. A broken property or a crash ends the process, which fails the run;
// no input at all fails it too, so a target whose seeds went missing is seen.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

QStringList inputsOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.filePath()};
    if (!info.isDir())
        return {};
    QStringList files;
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    // Before Qt sees them: LLVMFuzzerInitialize makes the application object.
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths.append(QString::fromLocal8Bit(argv[i]));
    LLVMFuzzerInitialize(&argc, &argv);

    int replayed = 0;
    for (const QString &path : qAsConst(paths)) {
        for (const QString &file : inputsOf(path)) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return EXIT_FAILURE;
            }
            const QByteArray bytes = input.readAll();
            // What the target is running, should it crash.
            std::fprintf(stderr, "%s\n", qPrintable(file));
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                   std::size_t(bytes.size()));
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "no input found in %s\n", qPrintable(paths.join(QLatin1Char(' '))));
        return EXIT_FAILURE;
    }
    std::printf("%d inputs replayed\n", replayed);
    return EXIT_SUCCESS;
}
