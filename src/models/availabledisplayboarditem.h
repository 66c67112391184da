#pragma once
// One layout the layout chooser offers, described by the layout itself.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct AvailableDisplayboardItem
{
    int Index = 0; // the layout id
    QString Type;
    QString Info; // board family
    int Number = 0;
    QString Visualization;
    QString VisualizationRow1;
    QString VisualizationRow2;
    QString AskData;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
