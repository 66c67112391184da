/*
 * Loads the tab-separated catalogue into rows and picks the inner id out of a row's builtAs text.
 */
#include "layoutcataloguefile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

namespace BoardsTest {

QList<CatalogueRow> readCatalogue()
{
    QList<CatalogueRow> rows;
    QFile file(QFINDTESTDATA("layoutcatalogue.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    while (!file.atEnd()) {
        // Drops the line break that readLine keeps, so the last row needs one too.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = line.split(QLatin1Char('\t'));
        if (c.size() != 8)
            continue;
        rows.append({c[0].toInt(), c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
    }
    return rows;
}

int innerId(const CatalogueRow &row)
{
    // "vNix LED of 12" gives 12; the anchors refuse any text before or after.
    static const QRegularExpression twin(QStringLiteral("^(vCrandLED|vNix LED) of (\\d+)$"));
    const QRegularExpressionMatch match = twin.match(row.builtAs);
    return match.hasMatch() ? match.captured(2).toInt() : -1;
}

} // namespace BoardsTest
