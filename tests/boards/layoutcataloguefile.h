#pragma once
// The golden file of the layout catalogue (layoutcatalogue.tsv), read as it
// is written.

#include <QList>
#include <QString>

namespace BoardsTest {

// One row of the golden file.
struct CatalogueRow
{
    int id = -1;
    QString family;
    QString kind;
    QString elements;
    QString name;
    QString programs;
    QString builtAs;
    QString elsewhere;
};

// Every row; empty when the file is missing.
QList<CatalogueRow> readCatalogue();
// The inner id of a twin, -1 for other rows.
int innerId(const CatalogueRow &row);

} // namespace BoardsTest
