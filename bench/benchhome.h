#pragma once
// Offscreen, with settings, races and journal in a folder of its own that
// goes with the object: a benchmark that runs the Application makes one
// before its QGuiApplication.

#include <QTemporaryDir>

struct BenchHome {
  BenchHome() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME",
            (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME",
            (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME",
            (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
  }

  QTemporaryDir home;
};
