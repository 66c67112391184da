#pragma once
// Names of new race files: "HalvoDB", '_', the local creation time as
// "yyyy-MM-dd_hh.mm.ss.zzz", ".hdb"; and the rule that a name handed in for a
// new race file is a plain file name, so the file lands in the database
// folder whatever the caller typed.

#include <QDateTime>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RaceFileName
{
public:
    static QString create(const QDateTime &created);
    // folder joined with fileName (QDir::filePath); a null text when fileName
    // is not a plain file name: it names a folder part ('/' or '\'), is "." or
    // "..", or is absolute.
    static QString inFolder(const QString &folder, const QString &fileName);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
