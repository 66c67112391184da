// The name of a new race file (RaceFileName::inFolder, reached from QML).
// Holds for any text: an accepted name is one plain entry of the folder, a
// race file (".hdb") and no companion, within the length cap, without
// control or format characters.

#include "fuzzsupport.h"

#include "app/racefilename.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::RaceFileName;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = DravoFuzz::text(data, size);
    const QString folder = QStringLiteral("/srv/dravo/races");
    const QString path = RaceFileName::inFolder(folder, name);
    require(path.isNull() == !RaceFileName::isPlainName(name), "inFolder answers for plain names only");
    if (path.isNull())
        return 0;
    const QFileInfo info(path);
    require(info.fileName() == name && info.absolutePath() == folder && QDir::cleanPath(path) == path,
            "a plain name is one entry of the folder", name);
    require(name.endsWith(QLatin1String(".hdb")), "a plain name is a race file", name);
    require(name.toUtf8().size() <= RaceFileName::MAX_NAME_BYTES, "a plain name keeps the length cap", name);
    for (const uint codePoint : name.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        require(category != QChar::Other_Control && category != QChar::Other_Format && category != QChar::Other_Surrogate
                    && category != QChar::Separator_Line && category != QChar::Separator_Paragraph,
                "a plain name holds no control or format character", name);
    }
    return 0;
}
