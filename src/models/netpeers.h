#pragma once
// The open race's PC-to-PC link as the list models read it: whether it is
// active and who its peers are. The links' folder installs the one
// implementation when the library loads; without it no link is active and
// no peer is known. The sends go through RaceParts::netMessageTask.
//
// Thread rules: any thread, as the link allows for isActive and its peers.

#include "app/installedpart.h"

#include <QVariantList>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class NetPeers : public InstalledPart<NetPeers>
{
public:
    virtual ~NetPeers() = default;

    virtual bool isLinkActive(const RunningRace &race) const { Q_UNUSED(race) return false; }
    // One map per peer: "Name", "IsConnected", "EndPoint", "BytesReceived".
    virtual QVariantList peers(const RunningRace &race) const { Q_UNUSED(race) return {}; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
