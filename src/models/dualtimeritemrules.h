#pragma once
// What the dual timer's icon lists ask the program that owns them: the
// program hands itself to each list it makes.
//
// Thread rules: as the lists' look-ups, from any thread.

#include <QString>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemRules
{
public:
    virtual ~DualTimerItemRules() = default;

    // The start timer value of a new item (hundredths).
    virtual qint64 itemStartTimerValue() const = 0;
    // The colour code (DTEnum::Color) of the track of itemIndex.
    virtual int itemColour(int itemIndex) = 0;
    // Whether the items show their bib in place of the colour's letter, and
    // that bib's text.
    virtual bool showsItemBib() const = 0;
    virtual QString itemBibText(int itemIndex) const = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
