#pragma once
// Who may connect to a port that an operator setting opened to the network.
// What the partners speak carries no proof of who sends it, so the operator
// names the partners: loopback is always let in, another host only when its
// address is in the port's list (an operator setting such as
// "SerialAllowedPartners": addresses and subnets, "192.168.1.20,
// 10.0.0.0/8", separated by commas, semicolons or blanks), read again at
// each connection from another host. The list is empty by default, which
// lets in loopback alone. A refused connection is closed at once and logged
// with its address; further refusals of that address within REPEAT_LOG_MS
// are only counted, and their number logged with the next line. A port that
// listens on loopback only checks nothing.
//
// Thread rules: used on its server's thread only.

#include <QHostAddress>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PartnerAddresses
{
public:
    static constexpr qint64 REPEAT_LOG_MS = 10000;
    using Subnet = QPair<QHostAddress, int>;

    // lineName for the log ("The serial link"); settingKey names the
    // operator setting that holds the list.
    PartnerAddresses(const char *lineName, const char *settingKey);

    // Whether the port listens on more than loopback.
    void setOpenToNetwork(bool open) { m_openToNetwork = open; }

    // Anyone while the port listens on loopback only; else loopback, or an
    // address of the list.
    bool allows(const QHostAddress &peer);
    // allows(peer), else logs the refusal (or counts it) and false.
    bool admit(const QHostAddress &peer);
    // The same for an accepted descriptor: a refused one is closed.
    bool admit(qintptr descriptor);

    // The subnets of a list's text (an address alone is a subnet of one);
    // the entries that are none go to invalid.
    static QVector<Subnet> parse(const QString &text, QStringList *invalid = nullptr);
    // The address at the other end of a connected socket; null when the
    // system does not tell it.
    static QHostAddress peerOf(qintptr descriptor);

private:
    // The list as the operator setting holds it now.
    const QVector<Subnet> &list();

    const char *const m_lineName;
    const char *const m_settingKey;
    bool m_openToNetwork = false;
    // The text the list was read from, and the list.
    QString m_text;
    QVector<Subnet> m_subnets;
    // The address refused last, when it was logged, and its refusals since.
    QHostAddress m_lastRefused;
    qint64 m_lastLoggedMs = 0;
    int m_repeats = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
