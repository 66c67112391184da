#pragma once
// Runs a command-line tool of the system (poppler-utils for the PDF
// read-backs) and takes what it prints. The tool is spawned without a copy
// of this process (posix_spawn): forking a test process that holds an
// application and its QML engine costs more than most of the tools' runs.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ReportsTest {

struct ToolRun
{
    // The tool ran and exited with 0 within the time-out.
    bool ok = false;
    QByteArray output;
    // What failed and the tool's standard error; empty when ok.
    QString error;
};

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

} // namespace ReportsTest
