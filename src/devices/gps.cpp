/*
 * Loads the operator's settings from QSettings, writes each change back at once and makes up
 * satellite rows from a random source. init() fills the members directly, so loading writes
 * nothing back; the setters return early on an equal value, which spares the store and the signal.
 * The settings object is opened for each access under the application's organisation and name, so
 * both must be set before init() runs.
 */
#include "devices/gps.h"

#include "race/datetime.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSettings>
#include <QTime>

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString KEY_GPS_ENABLED = QStringLiteral("GPSEnabled");
const QString KEY_GPS_SYNC_MODE = QStringLiteral("GPSSyncMode");
const QString KEY_GPS_TIME_ZONE_SHIFT = QStringLiteral("GPSTimeZoneShift");

constexpr int SIMULATED_SATELLITES = 10;
constexpr int CNO_RANGE = 70;
// Used as a bit mask, not as a limit: 100 is 64 + 32 + 4, so a draw can give only the eight sums
// of those bits, from 0 to 100.
constexpr int QUALITY_MASK = 100;

int libraryRandom()
{
    return std::rand();
}

} // namespace

GPS::GPS(QObject *parent)
    : QObject(parent)
    , m_random(&libraryRandom)
{
}

void GPS::init()
{
    m_tuStatusStr = tr("Disabled");
    const QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    if (settings.contains(KEY_GPS_ENABLED))
        m_isEnabled = settings.value(KEY_GPS_ENABLED).toBool();
    if (settings.contains(KEY_GPS_TIME_ZONE_SHIFT))
        m_timeZoneShift = settings.value(KEY_GPS_TIME_ZONE_SHIFT).toInt();
    // The mode chosen last holds after a restart as well; an unknown number
    // leaves GPS_SYNC_NONE.
    if (settings.contains(KEY_GPS_SYNC_MODE)) {
        const int mode = settings.value(KEY_GPS_SYNC_MODE).toInt();
        if (mode >= GPSEnum::GPS_SYNC_NONE && mode <= GPSEnum::GPS_SYNC_CONTINUOUS) {
            m_syncMode = GPSEnum::GPSSyncMode(mode);
            // The flag has no stored setting of its own; it is derived from the mode here and in
            // setSyncMode.
            m_isSynchedByCountinuos = m_syncMode == GPSEnum::GPS_SYNC_CONTINUOUS;
        }
    }
    emit isEnabledChanged();
}

void GPS::storeSetting(const QString &key, const QVariant &value)
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(key, value);
}

// Changes the flag alone, not the mode or a stored setting; the next change of mode sets it anew.
void GPS::setIsSynchedByCountinuos(bool value)
{
    if (m_isSynchedByCountinuos == value)
        return;
    m_isSynchedByCountinuos = value;
    emit isSynchedByCountinuosChanged();
}

void GPS::setIsEnabled(bool value)
{
    if (m_isEnabled == value)
        return;
    m_isEnabled = value;
    storeSetting(KEY_GPS_ENABLED, value);
    emit isEnabledChanged();
}

void GPS::setSyncMode(GPSEnum::GPSSyncMode value)
{
    if (m_syncMode == value)
        return;
    m_syncMode = value;
    storeSetting(KEY_GPS_SYNC_MODE, int(value));
    emit isValidChanged();
    m_isSynchedByCountinuos = value == GPSEnum::GPS_SYNC_CONTINUOUS;
    emit isSynchedByCountinuosChanged();
    emit syncModeChanged();
}

void GPS::setTimeZoneShift(int minutes)
{
    if (m_timeZoneShift == minutes)
        return;
    m_timeZoneShift = minutes;
    storeSetting(KEY_GPS_TIME_ZONE_SHIFT, minutes);
    emit timeZoneShiftChanged();
}

qint64 GPS::timeZoneShiftTicks() const
{
    // Widened first so that the product is not formed in int; a negative shift gives negative
    // ticks.
    return qint64(m_timeZoneShift) * DateTime::QMIN1;
}

bool GPS::getTuIsSynced() const
{
    QMutexLocker locker(&m_statusMutex);
    return m_tuIsSynced;
}

QVariantList GPS::refreshSatellitesStatus(bool onlyInUse)
{
    QVariantList rows;
    int used = 0;
    int cnoSum = 0;
    int cnoCount = 0;
    for (int i = 0; i < SIMULATED_SATELLITES; ++i) {
        const bool isUsed = m_random() % 2 == 1;
        const int cno = m_random() % CNO_RANGE;
        if (!onlyInUse || isUsed) {
            // Only a listed row draws a third number, so with a seeded source onlyInUse changes
            // the values of the satellites that follow an unused one.
            rows.append(QVariantMap{{QStringLiteral("Name"), QString::number(i)},
                                    {QStringLiteral("CNO"), cno},
                                    {QStringLiteral("QualitInd"), m_random() & QUALITY_MASK},
                                    {QStringLiteral("Used"), isUsed}});
            if (isUsed)
                ++used;
        }
        // Zero is left out of the average, and rows the filter dropped still count: 40, 0 and 50
        // give 45.0, not 30.0.
        if (cno != 0) {
            cnoSum += cno;
            ++cnoCount;
        }
    }
    emit satCountChanged(QString::number(SIMULATED_SATELLITES));
    emit usedChanged(QString::number(used));
    emit avgCNOChanged(QString::number(cnoCount ? double(cnoSum) / cnoCount : 0.0, 'f', 1));
    emit lastUpdateChanged(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    return rows;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
