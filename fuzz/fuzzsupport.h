#pragma once
// What every fuzz target shares: a quiet QCoreApplication whose data folders
// ("DB_DIR", "DATABASE_DIRECTORY") lie in a temporary directory, and the check
// that turns a broken property into a crash, so that libFuzzer keeps the input.
//
// The library defines LLVMFuzzerInitialize (calling start()); a target defines
// LLVMFuzzerTestOneInput, calling require() for each property it asserts.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace DravoFuzz {

// Once per process. Logging below qFatal is dropped: a refused input logs as
// Dravo does, and at fuzzing speed that is only noise.
void start(int *argc, char ***argv);

QString dataFolder();

// The input as bytes, and as UTF-8 text.
QByteArray bytes(const std::uint8_t *data, std::size_t size);
QString text(const std::uint8_t *data, std::size_t size);

// Aborts, naming the property and detail, when ok is false.
void require(bool ok, const char *property, const QString &detail = QString());

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace DravoFuzz
