#pragma once
// Whether a program's worker has taken everything the page handed it that
// rewrites the page's fields (its start, a reload, a new run). Until it has,
// what the operator types into a field would be wiped by the worker's late
// texts: the page shows its fields as entries only once caughtUp holds.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class WorkerCatchUp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool caughtUp READ isCaughtUp NOTIFY caughtUpChanged)
public:
    // The code of the message the worker answers with taken().
    static constexpr int MESSAGE = 90;

    explicit WorkerCatchUp(QObject *parent = nullptr);

    bool isCaughtUp() const { return m_taken == m_posted; }
    // Posts the message to the worker's queue behind what was posted
    // before: not caught up until the worker has taken it (GUI thread).
    void post(int queue);
    // Forgets the messages a worker that is gone never took (GUI thread).
    void forget();
    // The worker took the message of that number (any thread): the page
    // hears it after every text the worker sent before.
    void taken(int number);

signals:
    void caughtUpChanged();

private:
    void setTaken(int number);

    int m_posted = 0;
    int m_taken = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
