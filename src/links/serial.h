#pragma once
// Stand-in until the serial link lands: it does not listen, so no partner is
// ever connected; it holds the output options that the race parameters set
// (the maps are keyed by output port).

#include <QMap>
#include <QTcpServer>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Serial : public QTcpServer
{
    Q_OBJECT
public:
    explicit Serial(QObject *parent = nullptr) : QTcpServer(parent) {}

    void start() {}

    bool isTimeOnline = true;
    bool isTotalTimeOnline = true;
    bool isRunTimeOnline = true;
    bool isLapTimeOnline = false;
    bool isSkippedOnline = false;
    bool isSpeedOnline = false;
    boost::optional<uint> runOffline;
    boost::optional<uint> groupOffline;
    bool isTimeOffline = true;
    bool isTotalTimeOffline = true;
    bool isRunTimeOffline = true;
    bool isLapTimeOffline = false;
    bool isNpNaSqOffline = false;
    bool isSkippedOffline = false;
    bool isSpeedOffline = false;
    QMap<int, bool> pcOnlineOn;
    QMap<int, bool> pcOfflineOn;
    QMap<int, int> dataType;
    QMap<int, int> tickType;
    QMap<int, int> speed;
    uint counter = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
