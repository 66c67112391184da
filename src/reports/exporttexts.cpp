/*
 * Looks up each text at the moment of the call, so a translator installed between two calls takes
 * effect on the second. Where no translation matches, the source string itself, such as DNF, is
 * returned.
 */
#include "reports/exporttexts.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ExportTexts {

QString forerunner()
{
    // Context, source string and disambiguation together form the lookup key here and below, so
    // rewording one of them can lose the existing translation.
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "F", "Forerunner");
}

QString annulled()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "ANN", "ANNULLED");
}

QString didNotFinish()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "DNF", "DID NOT FINISHED");
}

QString didNotStart()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "DNS", "DID NOT STARTED");
}

QString skippedLap()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "SKL", "Skipped lap");
}

QString skipped()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "SKIPPED");
}

QString disqualified()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "DSQ", "DISQUALIFIED");
}

QString deleted()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "DEL", "DELETED");
}

QString name()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "Name");
}

QString group()
{
    return QCoreApplication::translate("Wenlo::Vek3::UI::Excel", "Group");
}

} // namespace ExportTexts
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
