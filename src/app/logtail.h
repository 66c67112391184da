#pragma once
// The tail of the in-application log view. Entries may come from any thread
// (the message handler runs on the thread that logs); the text itself is only
// read and changed on the thread the LogTail lives on (the GUI thread), where
// textChanged is emitted once per burst of entries.
//
// Thread rules: append is thread safe and never blocks for long; text,
// setText and textChanged belong to the owning thread.

#include <QMutex>
#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LogTail : public QObject
{
    Q_OBJECT
public:
    // About a thousand entries: enough to read back, small enough for a text view.
    static constexpr int DefaultMaxChars = 64 * 1024;

    explicit LogTail(int maxChars = DefaultMaxChars, QObject *parent = nullptr);

    // Any thread. Queues the entry; the owning thread takes it up from its event loop.
    void append(const QString &entry);

    // Owning thread only.
    QString text() const { return m_text; }
    void setText(const QString &text);

signals:
    void textChanged();

private:
    void takePending();

    const int m_maxChars;
    QMutex m_pendingMutex;
    QString m_pending;            // guarded by m_pendingMutex
    bool m_takePosted = false;    // guarded by m_pendingMutex
    QString m_text;               // owning thread
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
