/*
 * Keeps one Python process alive and turns its JSON answer lines into a picture of a workbook that
 * tests can query. askOpenpyxl writes one request line and waits for one answer line; the
 * WorkbookReadBack constructor sends the path and keeps either the "book" object or an error text.
 * The accessors then work on that stored JSON alone, so later changes to the file on disk do not
 * show. Requests and answers must stay paired, so a process that misses its answer is killed and
 * the next request starts another.
 */
#include "workbookreadback.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

namespace ReportsTest {

const QString ABSENT = QStringLiteral("<absent>");

QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStringLiteral("python3");
}

namespace {

// One interpreter for the whole test run: importing openpyxl takes longer
// than most reads, so the interpreter answers one request a line (a read, or
// a script to run with sys.argv[1] = path) until its input closes.
const char SERVER[] = R"(
import json, sys, traceback
import openpyxl

def read(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    out = {"active": book.active.title, "sheets": []}
    for ws, values in zip(book.worksheets, cached.worksheets):
        cells = {}
        for (r, c), cell in ws._cells.items():
            value = cell.value
            cells[cell.coordinate] = {
                "type": cell.data_type,
                "value": None if value is None else str(value),
                "cached": None if values.cell(r, c).value is None else str(values.cell(r, c).value),
                "bold": bool(cell.font.b),
                "size": cell.font.sz,
                "align": cell.alignment.horizontal,
            }
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        out["sheets"].append({"name": ws.title, "cells": cells, "widths": widths})
    return out

def run(script, path):
    sys.argv = ["-c", path]
    try:
        exec(compile("import sys, datetime, openpyxl\n" + script, "<script>", "exec"), {"__name__": "__main__"})
    except SystemExit as stop:
        if stop.code not in (None, 0):
            raise

for line in sys.stdin.buffer:
    request = json.loads(line.decode("utf-8"))
    try:
        if "script" in request:
            run(request["script"], request["path"])
            answer = {"done": True}
        else:
            answer = {"book": read(request["path"])}
    except BaseException:
        answer = {"error": traceback.format_exc()}
    sys.stdout.buffer.write(json.dumps(answer).encode("ascii") + b"\n")
    sys.stdout.buffer.flush()
)";

constexpr int ANSWER_TIMEOUT_MS = 60000;

// The running interpreter; a new one after the last one failed.
QProcess *interpreter(QString *error)
{
    // The application owns the process and may delete it first; the QPointer then turns null
    // instead of dangling, and a later call starts a new one.
    static QPointer<QProcess> running;
    if (running && running->state() == QProcess::Running)
        return running;
    // A process that failed or was killed is not Running, so it is discarded here; deleting null
    // does nothing.
    delete running;
    // Goes with the application, which ends the interpreter.
    running = new QProcess(QCoreApplication::instance());
    // The server goes in as the -c argument, which leaves standard input free for the requests.
    running->start(python(), {QStringLiteral("-c"), QString::fromUtf8(SERVER)});
    if (!running->waitForStarted(ANSWER_TIMEOUT_MS)) {
        *error = QStringLiteral("python3 did not start: %1").arg(running->errorString());
        return nullptr;
    }
    return running;
}

} // namespace

QJsonObject askOpenpyxl(const QJsonObject &request, QString *error)
{
    QProcess *process = interpreter(error);
    if (!process)
        return QJsonObject();
    // Drops error output left by earlier requests, so that the failure text below quotes what this
    // one caused.
    process->readAllStandardError();
    // Compact JSON escapes line breaks inside strings, so even a script of many lines travels as
    // the single line the server reads.
    process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // One deadline covers the whole answer; output that trickles in does not extend it.
    const QDeadlineTimer deadline(ANSWER_TIMEOUT_MS);
    while (!process->canReadLine()) {
        if (process->state() != QProcess::Running || deadline.hasExpired()
            || !process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // The process may have ended, or the time run out, just after a full line came in;
            // that line still counts.
            if (process->canReadLine())
                break;
            *error = QStringLiteral("openpyxl did not answer (python3-openpyxl from scripts/setup.sh): %1")
                         .arg(QString::fromUtf8(process->readAllStandardError()));
            // Once killed, the process is no longer Running, so a late answer cannot be taken for
            // the reply to the next request.
            process->kill();
            process->waitForFinished();
            return QJsonObject();
        }
    }
    const QJsonObject answer = QJsonDocument::fromJson(process->readLine()).object();
    // On success error is left untouched, so a caller must pass in an empty text if it wants to
    // test for failure afterwards.
    if (answer.contains(QStringLiteral("error")))
        *error = answer.value(QStringLiteral("error")).toString();
    else if (answer.isEmpty())
        *error = QStringLiteral("no answer from openpyxl");
    return answer;
}

int columnOf(const QString &reference)
{
    // Base 26 with digits 1 to 26 and no zero: "AB7" gives 1, then 1 * 26 + 2 = 28. A reference
    // without leading letters gives 0.
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return column;
}

int rowOf(const QString &reference)
{
    // "AB12" is cut from its first digit to "12", giving 12; without a digit the conversion fails
    // and gives 0.
    return reference.mid(reference.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt();
}

WorkbookReadBack::WorkbookReadBack(const QString &path)
{
    // Checked first so that a missing file gets a short message instead of a Python traceback.
    if (!QFile::exists(path)) {
        m_error = QStringLiteral("no file %1").arg(path);
        return;
    }
    QString error;
    const QJsonObject answer = askOpenpyxl({{QStringLiteral("path"), path}}, &error);
    if (!error.isEmpty()) {
        m_error = QStringLiteral("openpyxl could not read %1: %2").arg(path, error);
        return;
    }
    m_book = answer.value(QStringLiteral("book")).toObject();
    if (m_book.isEmpty())
        m_error = QStringLiteral("no answer from openpyxl");
}

QStringList WorkbookReadBack::sheetNames() const
{
    QStringList names;
    for (const QJsonValue &sheet : m_book.value(QStringLiteral("sheets")).toArray())
        names.append(sheet.toObject().value(QStringLiteral("name")).toString());
    return names;
}

QJsonObject WorkbookReadBack::sheet(int index) const
{
    // An index outside the array yields an undefined value and so an empty object; cells, widths
    // and row are then empty and rowCount is 0.
    return m_book.value(QStringLiteral("sheets")).toArray().at(index).toObject();
}

QJsonObject WorkbookReadBack::cells(int sheetIndex) const
{
    return sheet(sheetIndex).value(QStringLiteral("cells")).toObject();
}

QJsonObject WorkbookReadBack::cell(const QString &reference, int sheetIndex) const
{
    return cells(sheetIndex).value(reference).toObject();
}

QJsonObject WorkbookReadBack::widths(int sheetIndex) const
{
    return sheet(sheetIndex).value(QStringLiteral("widths")).toObject();
}

QStringList WorkbookReadBack::row(int rowNumber, int sheetIndex) const
{
    // JSON keys come in text order, where "AA1" precedes "B1"; the map sorts by column number
    // instead.
    QMap<int, QString> stored;
    const QJsonObject all = cells(sheetIndex);
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (rowOf(it.key()) == rowNumber)
            stored.insert(columnOf(it.key()), it.value().toObject().value(QStringLiteral("value")).toString());
    }
    QStringList values;
    // With A3 and C3 stored, row(3) gives three entries, the middle one ABSENT; a row with nothing
    // stored gives an empty list.
    const int last = stored.isEmpty() ? 0 : stored.lastKey();
    for (int column = 1; column <= last; ++column)
        values.append(stored.contains(column) ? stored.value(column) : ABSENT);
    return values;
}

int WorkbookReadBack::rowCount(int sheetIndex) const
{
    // Takes the maximum because in text order "A10" comes before "A2". Gaps count: a lone cell in
    // row 5 gives 5.
    int last = 0;
    const QJsonObject all = cells(sheetIndex);
    for (auto it = all.begin(); it != all.end(); ++it)
        last = std::max(last, rowOf(it.key()));
    return last;
}

} // namespace ReportsTest
