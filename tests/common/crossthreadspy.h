#pragma once
// Records the emissions of a signal that another thread emits, on the thread
// that made the recorder. A QSignalSpy appends on the emitting thread, which
// races the test's reads and the spy's destruction.

#include <QList>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <type_traits>

namespace DravoTest {

class CrossThreadSpy : public QObject
{
public:
    template<typename Sender, typename... Args>
    CrossThreadSpy(const Sender *sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) {
                m_calls.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
            },
            Qt::QueuedConnection);
    }

    bool isEmpty() const { return m_calls.isEmpty(); }
    int count() const { return m_calls.size(); }
    const QVariantList &last() const { return m_calls.last(); }
    const QList<QVariantList> &calls() const { return m_calls; }
    QVariantList takeFirst() { return m_calls.takeFirst(); }
    void clear() { m_calls.clear(); }
    // Runs this thread's events until one more emission arrived: false when
    // none did within timeoutMs.
    bool wait(int timeoutMs)
    {
        const int before = m_calls.size();
        return QTest::qWaitFor([&] { return m_calls.size() > before; }, timeoutMs);
    }

private:
    QList<QVariantList> m_calls;
};

} // namespace DravoTest
