#include "app/logtail.h"

#include <QMetaObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Keeps the last maxChars characters, starting at a whole entry when there is one.
void keepLast(QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return;
    int cut = text.size() - maxChars;
    const int lineEnd = text.indexOf(QLatin1Char('\n'), cut - 1);
    if (lineEnd >= 0 && lineEnd + 1 < text.size())
        cut = lineEnd + 1;
    text.remove(0, cut);
}

} // namespace

LogTail::LogTail(int maxChars, QObject *parent)
    : QObject(parent)
    , m_maxChars(maxChars)
{
}

void LogTail::append(const QString &entry)
{
    QMutexLocker lock(&m_pendingMutex);
    m_pending += entry;
    // A worker that logs in a loop must not grow the pending text either.
    keepLast(m_pending, m_maxChars);
    if (m_takePosted)
        return;
    m_takePosted = true;
    QMetaObject::invokeMethod(this, [this] { takePending(); }, Qt::QueuedConnection);
}

void LogTail::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    keepLast(m_text, m_maxChars);
    emit textChanged();
}

void LogTail::takePending()
{
    QString pending;
    {
        QMutexLocker lock(&m_pendingMutex);
        pending.swap(m_pending);
        m_takePosted = false;
    }
    if (pending.isEmpty())
        return;
    m_text += pending;
    keepLast(m_text, m_maxChars);
    emit textChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
