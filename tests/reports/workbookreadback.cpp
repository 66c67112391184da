#include "workbookreadback.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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

const char SCRIPT[] = R"(
import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)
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
print(json.dumps(out))
)";

} // namespace

int columnOf(const QString &reference)
{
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
    return reference.mid(reference.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt();
}

WorkbookReadBack::WorkbookReadBack(const QString &path)
{
    if (!QFile::exists(path)) {
        m_error = QStringLiteral("no file %1").arg(path);
        return;
    }
    QProcess reader;
    reader.start(python(), {QStringLiteral("-c"), QString::fromUtf8(SCRIPT), path});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        m_error = QStringLiteral("openpyxl could not read %1 (python3-openpyxl from scripts/setup.sh): %2")
                      .arg(path, QString::fromUtf8(reader.readAllStandardError()));
        return;
    }
    m_book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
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
    QMap<int, QString> stored;
    const QJsonObject all = cells(sheetIndex);
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (rowOf(it.key()) == rowNumber)
            stored.insert(columnOf(it.key()), it.value().toObject().value(QStringLiteral("value")).toString());
    }
    QStringList values;
    const int last = stored.isEmpty() ? 0 : stored.lastKey();
    for (int column = 1; column <= last; ++column)
        values.append(stored.contains(column) ? stored.value(column) : ABSENT);
    return values;
}

int WorkbookReadBack::rowCount(int sheetIndex) const
{
    int last = 0;
    const QJsonObject all = cells(sheetIndex);
    for (auto it = all.begin(); it != all.end(); ++it)
        last = std::max(last, rowOf(it.key()));
    return last;
}

} // namespace ReportsTest
