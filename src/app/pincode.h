#pragma once
// The operator's PIN is kept only as a salted PBKDF2 hash:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
// Older stores held the PIN itself as a number; such a value still verifies
// and the Application rewrites it in the hashed form when it loads it.
// A stored hash whose iteration count lies outside 1..MAX_ITERATIONS never
// matches: the count comes from the settings file, and a crafted one must not
// stall the check on the GUI thread.
// No function here logs anything about a PIN.

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PinCode
{
public:
    // In force while the operator has not set a PIN of their own.
    static const int DEFAULT_PIN;
    // Five times the count hash() uses.
    static const int MAX_ITERATIONS;

    // A fresh salt every call, so two hashes of one PIN differ.
    static QString hash(int pin);
    // stored is what the settings hold under "PIN": a hash or an old plain number.
    static bool matches(int pin, const QVariant &stored);
    static bool isHash(const QVariant &stored);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
