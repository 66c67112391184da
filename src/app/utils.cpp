/*
 * Carries out the small numeric, file, address, event and thread helpers that other code calls as
 * static members. No helper keeps data of its own between calls: what depends on the open race is
 * fetched through currentRunningRace() and RaceAccess each time, and what needs the application
 * goes through applicationPointer, with a defined result when either is absent. Rounding penalties
 * and copying Pennet channels come in two forms, one that looks up the open race and one that
 * works only on its arguments. The default channel map is filled in layers, with the unassigned
 * value first and the specific channels over it.
 */
#include "app/utils.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/physicalchannelnames.h"
#include "database/filecopy.h"
#include "entities/vek3enum.h"
#include "app/infobarmessage.h"
#include "app/raceaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QThread>

#include "entities/stacktrace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString BIB_NOT_FOUND_COLOR = QStringLiteral("#d29730");
const QString STACKTRACE_HEADER = QStringLiteral("**stacktrace**\n");
const QLatin1Char IP_SEPARATOR('.');

// Linux keeps 16 bytes for a thread's name, the terminating zero included.
constexpr int OS_THREAD_NAME_BYTES = 15;

constexpr int PHYSICAL_CHANNEL_LAST = Vek3Enum::QLAST_CODE;

// Cuts at a character boundary so the name stays valid UTF-8.
QByteArray osThreadName(const QString &name)
{
    QByteArray result;
    // Grows the prefix one UTF-16 unit at a time and keeps the last one that fits, because the
    // limit counts bytes, not characters. Eight "é" take 16 bytes, so seven (14 bytes) remain.
    for (int length = 1; length <= name.size(); ++length) {
        const QByteArray next = name.left(length).toUtf8();
        if (next.size() > OS_THREAD_NAME_BYTES)
            break;
        result = next;
    }
    return result;
}

bool isProcessMainThread()
{
    // On Linux the first thread's kernel id equals the process id; other threads have ids of their
    // own.
    return ::syscall(SYS_gettid) == ::getpid();
}

void logItem(const char *nameLabel, const char *idLabel, QObject *item)
{
    qCDebug(lcApp) << nameLabel << item->objectName();
    // An item that was not created from QML has no context, so only its objectName is logged.
    if (QQmlContext *context = qmlContext(item))
        qCDebug(lcApp) << idLabel << context->nameForObject(item);
}

void logItemAndParents(const char *nameLabel, const char *idLabel, QQuickItem *item)
{
    if (!item)
        return;
    logItem(nameLabel, idLabel, item);
    // Follows the visual parents, nearest first, which can differ from the QObject owners.
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem())
        logItem("parent objectName:", "parent id:", parent);
}

// The logical channels of each Pennet device's wired inputs onto its radio
// inputs; the radio inputs beyond them unassigned, the rest left alone.
template <class V>
void copyPennetInputsToRadio(QMap<int, V> &map)
{
    for (int device = 0; device < PENNET_DEVICES; ++device) {
        const int inputs = Vek3Enum::QPNT0_CODE + CHANNEL_BANK_SIZE * device;
        const int radio = Vek3Enum::QPNT0_RADIO_CODE + CHANNEL_BANK_SIZE * device;
        // value() reads without inserting, so a wired input missing from the map leaves its radio
        // input unassigned and adds no entry for itself.
        for (int input = 0; input < PENNET_INPUTS; ++input)
            map[radio + input] = map.value(inputs + input, V(Vek3Enum::QNOT_ASSIGNED));
        for (int input = PENNET_INPUTS; input < PENNET_RADIO_INPUTS; ++input)
            map[radio + input] = V(Vek3Enum::QNOT_ASSIGNED);
    }
}

} // namespace

double Utils::round(double dbVal, int nPlaces)
{
    // Scales, rounds to a whole number and scales back: round(1.25, 1) goes through 12.5 and 13 to
    // 1.3.
    const double factor = nPlaces == 2 ? 100.0 : std::pow(10.0, nPlaces);
    return std::round(dbVal * factor) / factor;
}

double Utils::roundPenalty(double penalty)
{
    // Holding the shared pointer keeps the race alive while its precision is read.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race ? roundPenalty(penalty, RaceAccess::installed().pointPrecision(*race)) : penalty;
}

// 12.3456 becomes 12.346, 12.35, 12.3 or 12 from the finest precision to the coarsest; an unknown
// precision leaves the penalty as it is.
double Utils::roundPenalty(double penalty, int pointPrecision)
{
    switch (pointPrecision) {
    case Vek3Enum::POINT_PRECISION_MIL:
        return round(penalty, 3);
    case Vek3Enum::POINT_PRECISION_CEN:
        return round(penalty, 2);
    case Vek3Enum::POINT_PRECISION_DEC:
        return round(penalty, 1);
    case Vek3Enum::POINT_PRECISION_UNIT:
        return round(penalty, 0);
    default:
        return penalty;
    }
}

void Utils::bibNumberNotFound(uint bibNumber)
{
    // Filled in by hand, never as a printf format: a translation could carry
    // a conversion that the number does not match.
    QString text = tr("Number %u not assigned  !");
    text.replace(QStringLiteral("%u"), QString::number(bibNumber));
    showInfoMessage(text, 3000, BIB_NOT_FOUND_COLOR);
}

void Utils::showInfoMessage(const QString &text, int time, const QString &color)
{
    // Without the application there is no info bar, and the message is dropped.
    if (applicationPointer)
        emit applicationPointer->infoBarMessage().showInfoMessage(text, time, color);
}

bool Utils::fileExists(const QString &fileName)
{
    return QFile::exists(fileName);
}

bool Utils::dirExists(const QString &dirName)
{
    return QFile::exists(dirName);
}

void Utils::processEvents(unsigned long mSec, unsigned long every)
{
    if (every != 0) {
        // Whole rounds only, so the total sleep can differ from mSec: 50 with every 20 gives two
        // rounds (40 ms), and 5 with every 20 still gives one (20 ms).
        const unsigned long rounds = std::max(mSec / every, 1UL);
        for (unsigned long i = 0; i < rounds; ++i) {
            QThread::msleep(every);
            QCoreApplication::processEvents();
        }
        return;
    }
    if (mSec != 0)
        QThread::msleep(mSec);
    QCoreApplication::processEvents();
}

void Utils::copyPennetLogicalChannelToPennetRadio()
{
    if (const QSharedPointer<RunningRace> race = currentRunningRace())
        RaceAccess::installed().copyPennetLogicalChannelToPennetRadio(*race);
}

void Utils::copyPennetLogicalChannelToPennetRadio(QMap<int, int> &map)
{
    copyPennetInputsToRadio(map);
}

void Utils::copyPennetLogicalChannelToPennetRadio(QMap<int, uint> &map)
{
    copyPennetInputsToRadio(map);
}

QString Utils::maskConvertFromIPAddress(const QString &address)
{
    if (address.isEmpty())
        return QString();
    const QStringList parts = address.split(IP_SEPARATOR);
    if (parts.size() < 4)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(parts.at(0).toInt(), 3, 10, QLatin1Char('0'))
        .arg(parts.at(1).toInt(), 3, 10, QLatin1Char('0'))
        .arg(parts.at(2).toInt(), 3, 10, QLatin1Char('0'))
        .arg(parts.at(3).toInt(), 3, 10, QLatin1Char('0'));
}

QString Utils::ipAddressConvertFromMask(const QString &address)
{
    quint32 value = 0;
    const QStringList parts = address.split(IP_SEPARATOR);
    if (!address.isEmpty() && parts.size() >= 4) {
        // toUInt reads base 10, so the mask's padding zeros do not turn "010" into an octal 8.
        const quint32 a = parts.at(0).toUInt();
        const quint32 b = parts.at(1).toUInt();
        const quint32 c = parts.at(2).toUInt();
        const quint32 d = parts.at(3).toUInt();
        value = ((a % 256) << 24) + (b << 16) + (c << 8) + d;
    }
    return QHostAddress(value).toString();
}

bool Utils::copyFile(const QString &sourceFileName, const QString &destFileName)
{
    if (sourceFileName == destFileName)
        return false;
    return Dal_QxORM::copyFileWaiting(sourceFileName, destFileName);
}

bool Utils::deleteFile(const QString &fileName)
{
    // A missing file and a failed removal both answer false, so the caller cannot tell them apart.
    if (!QFile::exists(fileName))
        return false;
    return QFile::remove(fileName);
}

bool Utils::makeDir(const QString &dirName)
{
    // mkpath would report success for a folder that is already there; this check makes the result
    // mean "newly created". Missing parent folders are created too.
    if (QFile::exists(dirName))
        return false;
    return QDir().mkpath(dirName);
}

bool Utils::deleteDir(const QString &dirName)
{
    return QDir().remove(dirName);
}

// Stricter than dirExists, which also accepts a plain file.
bool Utils::existsDir(const QString &dirName)
{
    return QFileInfo(dirName).isDir();
}

QString Utils::stackTraceText()
{
    return STACKTRACE_HEADER + QString::fromStdString(Exceptions::captureStackTrace());
}

void Utils::getStackTrace()
{
    // noquote keeps the line breaks of the trace; a quoted QString would be logged with them
    // escaped.
    qCDebug(lcApp).noquote() << stackTraceText();
}

qint64 Utils::secondsToTicks(const boost::optional<double> &seconds)
{
    if (!seconds || *seconds == 0.0)
        return 0;
    // Rounds to the nearest tick instead of cutting: 0.000033 s is 1.65 ticks and becomes 2.
    // Negative times keep their sign.
    return static_cast<qint64>(std::round(*seconds * TICKS_PER_SECOND));
}

qint64 Utils::secondsToTicksAbs(const boost::optional<double> &seconds)
{
    if (!seconds)
        return 0;
    return secondsToTicks(std::fabs(*seconds));
}

bool Utils::isEqual(double a, double b)
{
    // The tolerance does not grow with the values. From 2 upwards neighbouring doubles lie further
    // apart than epsilon, so there the test amounts to exact equality.
    return std::fabs(a - b) <= std::numeric_limits<double>::epsilon();
}

bool Utils::isEqualOptional(const boost::optional<double> &a, const boost::optional<double> &b)
{
    // Two absent values are equal; an absent and a present one are not, even if the present one is
    // 0.
    if (!a || !b)
        return !a && !b;
    return isEqual(*a, *b);
}

bool Utils::isJsonValueValid(const QJsonValue &value)
{
    // A key missing from a QJsonObject reads as undefined, an explicit null as null; both count as
    // no value.
    return !value.isNull() && !value.isUndefined();
}

bool Utils::isGuiThread()
{
    if (applicationPointer)
        return QThread::currentThread() == applicationPointer->thread();
    // Before the application pointer is set, the Qt application object's thread decides; with
    // neither the answer is false.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void Utils::setCurrentThreadName(const QString &name)
{
    QThread::currentThread()->setObjectName(name);
    // pthread_setname_np refuses a name that is too long instead of shortening it, hence the cut
    // beforehand.
    if (!isProcessMainThread())
        ::pthread_setname_np(::pthread_self(), osThreadName(name).constData());
}

void Utils::resetPhysic2LogicMap(QMap<int, int> &map)
{
    // Must run first, since the assignments below overwrite parts of it. It also guarantees an
    // entry for each channel from 0 to PHYSICAL_CHANNEL_LAST.
    for (int channel = 0; channel <= PHYSICAL_CHANNEL_LAST; ++channel)
        map[channel] = Vek3Enum::QNOT_ASSIGNED;

    map[Vek3Enum::QSTART_LINE] = Vek3Enum::QSTART;
    map[Vek3Enum::QSTART_KEY] = Vek3Enum::QSTART;
    map[Vek3Enum::QLAP_LINE] = Vek3Enum::QLAP1;
    map[Vek3Enum::QLAP_KEY] = Vek3Enum::QLAP1;
    map[Vek3Enum::QSTOP_LINE] = Vek3Enum::QSTOP;
    map[Vek3Enum::QSTOP_KEY] = Vek3Enum::QSTOP;
    map[Vek3Enum::QAUX_LINE] = Vek3Enum::QLAP2;
    map[Vek3Enum::QAUX_KEY] = Vek3Enum::QLAP2;

    const int banks[] = {Vek3Enum::QRADIO_CODE, Vek3Enum::QRADIO2_CODE, Vek3Enum::QRADIO_SER_A,
                         Vek3Enum::QRADIO_SER_B, Vek3Enum::QRADIO_SER_C, Vek3Enum::QBT_DEVICE_CODE};
    // Each bank has 16 inputs: offset 0 starts, 1 to 13 are the laps of the same number, 14 is the
    // generic lap and 15 stops. Offset 5 thus maps to logical channel 5.
    for (const int bank : banks) {
        map[bank] = Vek3Enum::QSTART;
        for (int lap = 1; lap <= 13; ++lap)
            map[bank + lap] = lap;
        map[bank + 14] = Vek3Enum::QLAP_GENERIC;
        map[bank + 15] = Vek3Enum::QSTOP;
    }

    for (int input = 0; input <= 10; ++input)
        map[Vek3Enum::QPNT0_RADIO_CODE + input] = input;
    map[Vek3Enum::QPNT0_RADIO_CODE + 11] = Vek3Enum::QSTOP;
}

int Utils::expandChannelCode(int code)
{
    // The short codes are the low bytes of the 16-bit ones: 251 is 0xFB and 65531 is 0xFFFB, 255
    // is 0xFF and 65535 is 0xFFFF.
    switch (code) {
    case 251:
        return Vek3Enum::QNO_LOGICAL_CHANNEL;
    case 255:
        return Vek3Enum::QSTOP;
    default:
        return code;
    }
}

void Utils::printActiveFocusItem()
{
    QQuickWindow *window = applicationPointer ? applicationPointer->getMainWindow() : nullptr;
    if (!window)
        return;
    logItemAndParents("activeFocusItem objectName:", "activeFocusItem id:", window->activeFocusItem());
    // Read by property name because QQuickWindow itself has no such accessor; a window without the
    // property yields null, which logItemAndParents ignores.
    auto *control = qobject_cast<QQuickItem *>(window->property("activeFocusControl").value<QObject *>());
    logItemAndParents("activeFocusControl objectName:", "activeFocusControl id:", control);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
