// The open race's PC-to-PC link answers the list models (NetPeers);
// installed when the library loads.

#include "links/veknet.h"
#include "models/netpeers.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class VekNetPeers : public NetPeers
{
public:
    bool isLinkActive(const RunningRace &race) const override
    {
        const VekNet *const net = race.net.load();
        return net && net->isActive();
    }

    QVariantList peers(const RunningRace &race) const override
    {
        VekNet *const net = race.net.load();
        return net ? net->getVekNetList() : QVariantList();
    }
};

VekNetPeers peers;
const NetPeers *const previousPeers = NetPeers::install(&peers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
