#pragma once
// Stand-in until the starting-list models land: the run whose starting list
// is shown.

#include <QObject>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartingListsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit StartingListsListModelEx(QObject *parent = nullptr) : QObject(parent) {}

    void setRun(const QVariant &run)
    {
        m_run = run;
        emit runChanged();
    }
    QVariant run() const { return m_run; }

signals:
    void runChanged();

private:
    QVariant m_run;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
