/*
 * Reads and stores the partner lists for the settings page. Both list and setList pass the key
 * through isListKey first, so a caller cannot reach any other setting through them.
 */
#include "links/partnerlists.h"

#include "links/partneraddresses.h"
#include "links/serial.h"
#include "links/veknet.h"

#include <QCoreApplication>
#include <QSettings>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool isListKey(const QString &key)
{
    for (const char *known : {Serial::KEY_ALLOWED_PARTNERS, PartnerLists::BOARD_PARTNERS_KEY,
                              VekNet::KEY_ALLOWED_PARTNERS}) {
        if (key == QLatin1String(known))
            return true;
    }
    return false;
}

} // namespace

QString PartnerLists::list(const QString &key) const
{
    return isListKey(key) ? QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                .value(key)
                                .toString()
                          : QString();
}

QString PartnerLists::setList(const QString &key, const QString &text)
{
    if (!isListKey(key))
        return tr("%1 is no list of partners").arg(key);
    QStringList invalid;
    // Parsed for the bad entries alone, since the text itself is stored. An empty text has no
    // entries, so it passes and empties the list.
    PartnerAddresses::parse(text, &invalid);
    if (!invalid.isEmpty())
        return tr("No address: %1").arg(invalid.join(QLatin1Char(' ')));
    // simplified turns line breaks and runs of blanks into single blanks, which parse also takes
    // as separators, so the list keeps its meaning.
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(key, text.simplified());
    return QString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
