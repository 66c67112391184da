#pragma once
// How many clients a line server serves at once. Each client holds a
// descriptor, and the process needs descriptors of its own (the race file,
// the journal, a thread's start), so past the limit a new client's connection
// is closed at once, before anything is made for it. The first client refused
// after one was served is logged as a warning; the others of that run of
// refusals are only counted, and their number is logged when a client is
// served again.
//
// Thread rules: used on its server's thread only.

#include <QtGlobal>

class QSettings;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ClientLimit
{
public:
    // lineName for the log ("The serial link"); settingKey names the
    // operator setting that moves the limit from defaultLimit.
    ClientLimit(const char *lineName, const char *settingKey, int defaultLimit);

    // The limit from the operator settings; at least one client.
    void read(const QSettings &settings);
    const char *lineName() const { return m_lineName; }

    // True when one more client fits beside the connected ones; otherwise the
    // descriptor is closed, the refusal logged or counted, and false.
    bool admit(qintptr descriptor, int connected);

private:
    const char *const m_lineName;
    const char *const m_settingKey;
    const int m_defaultLimit;
    int m_limit;
    // Clients refused since the last one served.
    int m_refused = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
