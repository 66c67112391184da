#pragma once
// A race file damaged as a failing disk or a stray write leaves it: one
// table's b-tree root page overwritten with garbage, every other byte as it
// was.

#include <QString>

namespace DravoTest {

// The page at which table's b-tree starts in the SQLite file at path, read
// on a connection of its own that writes nothing; 0 when there is none.
int rootPageOf(const QString &path, const QString &table);

// Overwrites table's root page of the file at path; false when it could not.
bool overwriteRootPage(const QString &path, const QString &table);

} // namespace DravoTest
