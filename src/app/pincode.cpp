/*
 * Hashes a PIN into a self-describing text and checks a PIN against such a text or an old plain
 * number. hash and matches share deriveKey; matches takes the salt and iteration count from the
 * stored text, so changing ITERATIONS leaves older hashes verifiable while their count stays
 * within MAX_ITERATIONS.
 */
#include "app/pincode.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString SCHEME = QStringLiteral("pbkdf2-sha256");
const QChar FIELD_SEPARATOR = QLatin1Char('$');
constexpr int ITERATIONS = 20000;
constexpr int SALT_BYTES = 16;
constexpr int KEY_BYTES = 32;

QByteArray deriveKey(int pin, const QByteArray &salt, int iterations)
{
    // The PIN enters as decimal text, 1234 as the four bytes "1234"; another encoding would
    // invalidate every stored hash.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::number(pin), salt, iterations,
                                              KEY_BYTES);
}

// Takes the same time wherever the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects differing bits without leaving the loop early: 0x41 against 0x43 leaves 0x02, which
    // later equal bytes cannot clear.
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

const int PinCode::DEFAULT_PIN = 1234;
const int PinCode::MAX_ITERATIONS = 5 * ITERATIONS;

QString PinCode::hash(int pin)
{
    QByteArray salt(SALT_BYTES, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return SCHEME + FIELD_SEPARATOR + QString::number(ITERATIONS) + FIELD_SEPARATOR
        + QString::fromLatin1(salt.toBase64()) + FIELD_SEPARATOR
        + QString::fromLatin1(deriveKey(pin, salt, ITERATIONS).toBase64());
}

bool PinCode::isHash(const QVariant &stored)
{
    // The separator is part of the test, so a longer scheme name with the same beginning is not
    // taken for this one.
    return stored.toString().startsWith(SCHEME + FIELD_SEPARATOR);
}

bool PinCode::matches(int pin, const QVariant &stored)
{
    if (!isHash(stored)) {
        bool isNumber = false;
        const int plain = stored.toString().toInt(&isNumber);
        // Text that is not a number converts to 0, so without isNumber it would match PIN 0.
        return isNumber && plain == pin;
    }
    const QStringList fields = stored.toString().split(FIELD_SEPARATOR);
    if (fields.size() != 4)
        return false;
    bool iterationsOk = false;
    const int iterations = fields.at(1).toInt(&iterationsOk);
    if (!iterationsOk || iterations <= 0 || iterations > MAX_ITERATIONS)
        return false;
    const QByteArray salt = QByteArray::fromBase64(fields.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(fields.at(3).toLatin1());
    return sameBytes(deriveKey(pin, salt, iterations), key);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
