#pragma once
// Asks the update server which release is the newest: an HTTP GET of
// "/Versions/HalvoSimulator.txt" below the configured address, a plain text
// that starts with a version number. The address is an operator setting and
// empty by default: then no request is made at all. The answer is only
// compared and handed on as plain text; nothing is downloaded or run.
//
// run blocks its caller (the GUI thread at start-up) for at most the time
// limit while processing the caller's events. Use from one thread.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ReleaseCheck : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NotRequested, // no address, or not an http(s) address
        NoAnswer,     // network error, other status than 200, time-out, oversized body
        UpToDate,     // the server's version is not newer (also when it is no version)
        NewerRelease
    };
    Q_ENUM(Outcome)

    static const QString RELEASE_PATH;
    // A release text is one short line; anything longer is no release text.
    static constexpr int MAX_BODY_BYTES = 1024;

    explicit ReleaseCheck(QObject *parent = nullptr) : QObject(parent) {}

    Outcome run(const QString &address, const QString &currentVersion, int timeoutMs = 2000);

    // The server's text, trimmed and without control characters; empty unless
    // the last run found a newer release.
    QString webVersion() const { return m_webVersion; }

private:
    QString m_webVersion;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
