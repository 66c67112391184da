/*
 * Fetches a short text over HTTP or HTTPS and compares the version at its start with the running
 * one. run builds the URL, waits in a local event loop for the reply or a timeout, and turns the
 * result into an Outcome. m_webVersion is cleared first and filled only for NewerRelease.
 */
#include "app/releasecheck.h"

#include "app/applogging.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

namespace Wenlo {
namespace Vek3 {
namespace UI {

const QString ReleaseCheck::RELEASE_PATH = QStringLiteral("/Versions/HalvoSimulator.txt");

namespace {

const QString SCHEME_HTTP = QStringLiteral("http");
const QString SCHEME_HTTPS = QStringLiteral("https");
constexpr int HTTP_OK = 200;

QUrl releaseUrl(const QString &address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != SCHEME_HTTP && url.scheme() != SCHEME_HTTPS))
        return QUrl();
    QString path = url.path();
    // A path of "/app//" becomes "/app", so the result has no doubled slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + ReleaseCheck::RELEASE_PATH);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString plainText(const QByteArray &body)
{
    const QString trimmed = QString::fromUtf8(body).trimmed();
    QString text;
    text.reserve(trimmed.size());
    for (const QChar ch : trimmed) {
        // Drops control characters such as tabs and carriage returns but keeps line breaks.
        if (ch.category() != QChar::Other_Control || ch == QLatin1Char('\n'))
            text.append(ch);
    }
    return text;
}

} // namespace

ReleaseCheck::Outcome ReleaseCheck::run(const QString &address, const QString &currentVersion, int timeoutMs)
{
    m_webVersion.clear();
    if (address.trimmed().isEmpty())
        return Outcome::NotRequested;
    const QUrl url = releaseUrl(address);
    if (url.isEmpty()) {
        qCWarning(lcApp) << "Release check skipped: the update address is no http(s) address";
        return Outcome::NotRequested;
    }

    // Declared before the reply so that it is destroyed after it.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QScopedPointer<QNetworkReply> reply(manager.get(request));
    // More than a release text is never buffered.
    reply->setReadBufferSize(MAX_BODY_BYTES + 1);

    QEventLoop loop;
    QTimer updateCheckTimeout;
    updateCheckTimeout.setSingleShot(true);
    connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&updateCheckTimeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    updateCheckTimeout.start(timeoutMs);
    // This loop also delivers the thread's other events, so other slots can run before run
    // returns.
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        reply->abort();
        return Outcome::NoAnswer;
    }
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != HTTP_OK)
        return Outcome::NoAnswer;
    // The one extra byte tells a body of exactly the limit from a longer one.
    const QByteArray body = reply->read(MAX_BODY_BYTES + 1);
    if (body.size() > MAX_BODY_BYTES)
        return Outcome::NoAnswer;

    const QString text = plainText(body);
    // Reads the leading number only and compares by segment, so 2.10 is newer than 2.9.
    const QVersionNumber web = QVersionNumber::fromString(text);
    const QVersionNumber current = QVersionNumber::fromString(currentVersion);
    // A text without a leading number gives a null version and counts as up to date.
    if (web.isNull() || web <= current)
        return Outcome::UpToDate;
    m_webVersion = text;
    return Outcome::NewerRelease;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
