#pragma once
// Small helpers the character-board layout files share.

#include "entities/vek3enum.h"
#include "boards/boarddatasource.h"
#include "boards/boardprogram.h"
#include "race/runningrace.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace CharacterLayouts {

constexpr int NIXEL = 0;
constexpr int VNIX_PIX = 10;
constexpr int VNIX_LED = 15;
// The bib the boards draw as "---".
constexpr uint NO_BIB = 1000;

// Layout texts translate in the layouts' context, not the base class's.
inline QString layoutText(const char *text, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("AvailableDisplayboards", text, disambiguation);
}

// A sample text: the %s of format filled with the time sample.
inline QString sampleWith(const QString &format, const QString &time)
{
    QString text = format;
    return text.replace(QLatin1String("%s"), time);
}

inline boost::optional<int> optionalInt(const boost::optional<uint> &value)
{
    return value ? boost::optional<int>(int(*value)) : boost::none;
}

// The command's bib, or NO_BIB for none and for bib 0.
inline uint bibToShow(const boost::optional<uint> &bib)
{
    return bib && *bib != 0 ? *bib : NO_BIB;
}

// Three characters of bib: "---" above 999.
inline QByteArray threeDigitBib(uint bib)
{
    return bib <= 999 ? QByteArray::number(bib).rightJustified(3, ' ') : QByteArrayLiteral("---");
}

// In the two-track programs a status of 1 keeps the track's running time.
inline bool keepsTrackTime(const BoardDataSource *race, const boost::optional<int> &status)
{
    const int kind = race ? race->programType() : -1;
    return BoardProgram::of(kind).racesTwoTracks() && status && *status == 1;
}

inline int precisionOf(const BoardDataSource *race)
{
    return race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN);
}

// The first character of the translated penalty letter.
inline char penaltyLetter()
{
    const QString mark = layoutText("P", "Penalty");
    return mark.isEmpty() ? 0 : mark.at(0).toLatin1();
}

} // namespace CharacterLayouts
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
