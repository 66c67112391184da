#include "programs/showjumping/showjumpingthread.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void ShowJumpingThread::onAddPenalty(double, bool)
{
}

void ShowJumpingThread::onAddTimeCorrection(int, bool)
{
}

void ShowJumpingThread::onMemoSetPenalty(const int, const double)
{
}

void ShowJumpingThread::onMemoSetTimeCorrection(const int, const int)
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
