#pragma once
// Static helpers used everywhere: numbers and ticks, the info bar, files and
// folders, IP-address texts, the default channel map, event pumping, thread
// names and diagnostics. QML creates an instance of the type "Utils" and calls
// the invokable ones through it; C++ calls them as static members.
//
// Thread rules: every member is re-entrant. processEvents and copyFile pump
// the calling thread's events, so their caller must hold no lock. The readers
// of the open race (roundPenalty, copyPennetLogicalChannelToPennetRadio) run on
// the GUI thread. Nothing here throws.

#include <QMap>
#include <QObject>
#include <QString>

#include <boost/optional.hpp>

class QJsonValue;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Utils : public QObject
{
    Q_OBJECT
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // Halves away from zero; 2 places is a factor of 100.
    Q_INVOKABLE static double round(double dbVal, int nPlaces = 0);
    // Rounds a penalty to the point precision of the open race; unchanged
    // while no race is open.
    Q_INVOKABLE static double roundPenalty(double penalty);
    Q_INVOKABLE static void bibNumberNotFound(uint bibNumber);
    Q_INVOKABLE static void showInfoMessage(const QString &text, int time = 3000,
                                            const QString &color = QStringLiteral("#007743"));
    // Both answer for files and folders alike.
    Q_INVOKABLE static bool fileExists(const QString &fileName);
    Q_INVOKABLE static bool dirExists(const QString &dirName);
    // every 0: sleep mSec, then process events once; else every ms a sleep and
    // a round of events, max(mSec / every, 1) times.
    Q_INVOKABLE static void processEvents(unsigned long mSec = 50, unsigned long every = 0);
    Q_INVOKABLE static void copyPennetLogicalChannelToPennetRadio();
    // "192.168.1.10" -> "192.168.001.010" for a text field with a 3-digit mask.
    Q_INVOKABLE static QString maskConvertFromIPAddress(const QString &address);
    // "192.168.001.010" -> "192.168.1.10"; "0.0.0.0" for fewer than four parts.
    Q_INVOKABLE static QString ipAddressConvertFromMask(const QString &address);
    // Copies on a pool thread while the caller keeps processing its events.
    Q_INVOKABLE static bool copyFile(const QString &sourceFileName, const QString &destFileName);
    Q_INVOKABLE static bool deleteFile(const QString &fileName);
    // False when the path exists already.
    Q_INVOKABLE static bool makeDir(const QString &dirName);
    // Removes a file of that name; a folder stays (false).
    Q_INVOKABLE static bool deleteDir(const QString &dirName);
    Q_INVOKABLE static bool existsDir(const QString &dirName);
    // Logs "**stacktrace**" and the calling thread's stack at debug level.
    Q_INVOKABLE static void getStackTrace();

    // Not for QML.
    static double roundPenalty(double penalty, int pointPrecision);
    static qint64 secondsToTicks(const boost::optional<double> &seconds);
    static qint64 secondsToTicksAbs(const boost::optional<double> &seconds);
    // Absolute tolerance of the machine epsilon.
    static bool isEqual(double a, double b);
    static bool isEqualOptional(const boost::optional<double> &a, const boost::optional<double> &b);
    static bool isJsonValueValid(const QJsonValue &value);
    static bool isGuiThread();
    // The QThread object keeps the whole name; the name debuggers see is cut
    // to the 15 bytes Linux allows. The process's main thread keeps its
    // system name, which is the process name that ps and pgrep show.
    static void setCurrentThreadName(const QString &name);
    static void resetPhysic2LogicMap(QMap<int, int> &physic2LogicMap);
    static void copyPennetLogicalChannelToPennetRadio(QMap<int, int> &physic2LogicMap);
    // 8-bit channel codes: 251 -> 65531, 255 -> 65535, others unchanged.
    static int expandChannelCode(int code);
    static void printActiveFocusItem();
    // The text getStackTrace logs.
    static QString stackTraceText();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
