#pragma once
// Runs a benchmark offscreen with HOME and the XDG folders in a temporary
// directory, so that it reads and writes no real user's settings or races.
// Call before the application object is made.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

inline void useBenchHome(const QTemporaryDir &home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
}

// The same home, removed with the object.
struct BenchHome
{
    BenchHome() { useBenchHome(home); }

    QTemporaryDir home;
};
