/*
 * Builds race-file names from a creation time, and joins a given name to a folder only after
 * isPlainName accepts it.
 */
#include "app/racefilename.h"

#include "entities/globalconstants.h"

#include <QDir>
#include <QRegularExpression>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString CREATION_TIME_FORMAT = QStringLiteral("yyyy-MM-dd_hh.mm.ss.zzz");

} // namespace

QString RaceFileName::create(const QDateTime &created)
{
    return DATABASE_BASE_NAME + QLatin1Char('_') + created.toString(CREATION_TIME_FORMAT) + QLatin1Char('.')
        + DATABASE_EXTENSION;
}

bool RaceFileName::isPlainName(const QString &fileName)
{
    // A blank passes only when no second one follows. Unlike '$', the closing \z refuses a
    // trailing line break.
    static const QRegularExpression pattern(QStringLiteral("^[\\p{L}\\p{Nd}_](?:[\\p{L}\\p{M}\\p{Nd}_().-]| (?! ))*\\.")
                                            + QRegularExpression::escape(DATABASE_EXTENSION) + QStringLiteral("\\z"));
    // Counts bytes, so "é" takes two of them.
    return fileName.toUtf8().size() <= MAX_NAME_BYTES && pattern.match(fileName).hasMatch();
}

QString RaceFileName::inFolder(const QString &folder, const QString &fileName)
{
    if (!isPlainName(fileName))
        return QString();
    return QDir(folder).filePath(fileName);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
