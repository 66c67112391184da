#include "models/modelprintouts.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// Constant-initialised, so an implementation installed by another file's
// static initialiser is never overwritten by this one's.
std::atomic<ModelPrintouts *> installedPrintouts{nullptr};
} // namespace

ModelPrintouts *ModelPrintouts::install(ModelPrintouts *printouts)
{
    return installedPrintouts.exchange(printouts);
}

ModelPrintouts &ModelPrintouts::installed()
{
    static ModelPrintouts none;
    ModelPrintouts *printouts = installedPrintouts.load();
    return printouts ? *printouts : none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
