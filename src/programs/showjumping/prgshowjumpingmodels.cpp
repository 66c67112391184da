// The show-jumping program's answers to the models.

#include "programs/showjumping/prgshowjumping.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgShowJumping::isOnCourse(qint64 bib) const
{
    return onCourse && onCourse->startEvent && onCourse->startEvent->getBibNumber() == bib;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
