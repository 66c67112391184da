// The list of partner hosts of a port opened to the network, as the
// operator settings hold it (PartnerAddresses::parse). Holds for any text:
// every entry is read as a subnet or told to be none, never both or
// neither; a subnet read has a prefix its protocol allows and holds its own
// address; reading the same text again gives the same list.

#include "fuzzsupport.h"

#include "links/partneraddresses.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::PartnerAddresses;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DravoFuzz::text(data, size);
    QStringList invalid;
    const QVector<PartnerAddresses::Subnet> subnets = PartnerAddresses::parse(text, &invalid);
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const int entries = text.split(separators, Qt::SkipEmptyParts).size();
    require(subnets.size() + invalid.size() == entries, "every entry is a subnet or told to be none");
    for (const PartnerAddresses::Subnet &subnet : subnets) {
        const int whole = subnet.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        require(!subnet.first.isNull() && subnet.second >= 0 && subnet.second <= whole, "a prefix the protocol allows");
        require(subnet.first.isInSubnet(subnet), "a subnet holds its own address");
    }
    QStringList invalidAgain;
    require(PartnerAddresses::parse(text, &invalidAgain) == subnets && invalidAgain == invalid,
            "the same text reads the same");
    return 0;
}
