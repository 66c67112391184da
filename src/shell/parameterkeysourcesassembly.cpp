// The device and program groups of the race's parameter table, installed
// when the library loads.

#include "devices/deviceparameterkeys.h"
#include "programs/programparameterkeys.h"
#include "race/raceparameterkeys.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class ParameterKeySourcesAssembly final : public ParameterKeySources
{
public:
    void addDeviceKeys(QVector<ParameterKey> &keys) override { addDeviceParameterKeys(keys); }
    void addProgramKeys(QVector<ParameterKey> &keys) override { addProgramParameterKeys(keys); }
};

ParameterKeySourcesAssembly sources;
const ParameterKeySources *const previousSources = ParameterKeySources::install(&sources);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
