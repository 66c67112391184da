#pragma once
// Names of new race files: "HalvoDB", '_', the local creation time as
// "yyyy-MM-dd_hh.mm.ss.zzz", ".hdb"; and the rule that a name handed in for a
// new race file is a plain race-file name, so the file lands in the database
// folder whatever the caller typed: letters, digits, '_', '-', '.', '(' and
// ')', single spaces inside, beginning with a letter, digit or '_' and ending
// in ".hdb" (so never a companion such as "-wal"), at most MAX_NAME_BYTES in
// UTF-8 (room is left for the companions' suffixes below the file system's
// 255).

#include <QDateTime>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RaceFileName
{
public:
    static constexpr int MAX_NAME_BYTES = 200;

    static QString create(const QDateTime &created);
    static bool isPlainName(const QString &fileName);
    // folder joined with fileName (QDir::filePath); a null text when fileName
    // is not a plain race-file name.
    static QString inFolder(const QString &folder, const QString &fileName);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
