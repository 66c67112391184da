#pragma once
// The operator's lists of partner hosts, one per port that may be opened to
// the network, for the settings page (QML singleton "PartnerLists"): the
// serial link ("SerialAllowedPartners"), the displayboard link
// ("DisplayboardAllowedPartners") and the PC-to-PC link
// ("NetAllowedPartners"). Only these three settings are reached; the ports
// read a changed list at their next connection from another host
// (PartnerAddresses).
//
// Thread rules: the GUI thread.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PartnerLists : public QObject
{
    Q_OBJECT
public:
    // The displayboard link's list: its server is built above the links.
    static constexpr const char *BOARD_PARTNERS_KEY = "DisplayboardAllowedPartners";

    using QObject::QObject;

    // The list of the port's setting key; empty for another key.
    Q_INVOKABLE QString list(const QString &key) const;
    // Stores text as the list of key, unless one of its entries is no
    // address or subnet: then nothing is stored and the answer names it.
    // Empty when stored.
    Q_INVOKABLE QString setList(const QString &key, const QString &text);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
