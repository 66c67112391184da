#pragma once
// Applies the documents that the PC-to-PC link received to the open race, in
// the order they came, on a thread of its own ("NetApply-" + the link's
// address): while a large list is stored, the link goes on reading,
// acknowledging and answering its peer. The link's worker makes it when it
// starts and stops it when it quits, after the documents queued before the
// stop have been applied, so none that the peer saw acknowledged is lost.
//
// Thread rules: made and stopped by the link's worker on the worker's
// thread (Utils::createWorker, Utils::stopThread); post may be called from
// any thread; apply and applied run on the applier's thread.

#include <QJsonArray>
#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class NetDocumentApplier : public QObject
{
    Q_OBJECT
public:
    explicit NetDocumentApplier(RunningRace *race, QObject *parent = nullptr);

    // Queues the document of type (and section) for the race.
    void post(const QString &type, const QString &section, const QString &id, const QJsonArray &data);
    // The document applied to the race now, on the calling thread; false for
    // a kind the link does not know. A reader may let data go once it has
    // read it, before the race's lists read again.
    bool apply(const QString &type, const QString &section, QJsonArray data);

signals:
    void quit();
    void finished();
    // A received document was applied to the race.
    void applied(const QString &type, const QString &id);

public slots:
    void process();
    void quitHandler();

private:
    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
