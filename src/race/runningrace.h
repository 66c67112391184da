#pragma once
// Stand-in until the running-race issue: the open race as far as opening and closing it needs.
//
// The Application creates one per opened race, publishes it as
// "currentRace", calls init, hands it the current synchronisation record,
// and at the close calls closeThreads, then closeRace (which clears the
// Application's isRaceClosing), and drops it. It holds the race entity and
// stores the synchronisation records in the race database; it has no
// program, workers or list models yet.
//
// Thread rules: GUI thread only.

#include "entities/entityptr.h"
#include "entities/race.h"
#include "entities/synchronizatione.h"
#include "entities/vek3enum.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>

class QQmlContext;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace NOTIFY idRaceChanged)

public:
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    template <class E>
    using EntityList = Entities::EntityList<E>;

    RunningRace(QQmlContext *qmlContext, EntityPtr<Entities::Race> race, bool isNew, QObject *parent = nullptr);
    ~RunningRace() override;

    void init(const QString &settingsFileName, bool printHeader);
    // Stops the race's workers; a second call does nothing.
    void closeThreads();
    // Ends the race and clears the Application's isRaceClosing, also when a
    // step fails.
    void closeRace();

    // Stores a copy of the record as a new row of the race's synchronisation
    // table, then emits newSynchronization; a store failure reaches the caller.
    void addSynchronization(EntityPtr<Entities::Synchronizatione> synchronization);
    EntityList<Entities::Synchronizatione> getSynchronizations();

    EntityPtr<Entities::Race> race() const { return m_race; }
    QVariant idRace() const;
    Vek3Enum::RaceStatus isNewRace() const { return m_isNewRace; }
    bool isInitialized() const { return m_isInitialized; }
    bool threadsClosed() const { return m_threadsClosed; }

    // Program type code; 255 while no program is set.
    int programType() const { return m_programType; }
    void setProgramType(int value) { m_programType = value; }
    // Vek3Enum::TimePrecision code of the shown decimals. Setting it moves
    // the step to the code's unit and keeps the rounding digit.
    uint timePrecision() const { return m_timePrecision; }
    void setTimePrecision(uint code);
    // Ticks of one unit of the precision.
    qint64 timePrecisionStep() const { return m_timePrecisionStep; }
    // Remainder from which a time is rounded up; 0: never.
    qint64 timeRoundingThreshold() const { return m_timeRoundingThreshold; }
    // digit: tenths of a precision unit from which a time is rounded up.
    void setTimeRounding(qint64 digit);
    bool isIaafRule() const { return m_isIaafRule; }
    void setIsIaafRule(bool value) { m_isIaafRule = value; }
    bool isOnlySeconds() const { return m_isOnlySeconds; }
    void setIsOnlySeconds(bool value) { m_isOnlySeconds = value; }
    // Vek3Enum::PointPrecision: ticks of one unit of the penalty points.
    int pointPrecision() const { return m_pointPrecision; }
    void setPointPrecision(int value) { m_pointPrecision = value; }

signals:
    void idRaceChanged();
    void newSynchronization();

private:
    QPointer<QQmlContext> m_qmlContext;
    EntityPtr<Entities::Race> m_race;
    Vek3Enum::RaceStatus m_isNewRace;
    bool m_isInitialized = false;
    bool m_threadsClosed = false;
    std::atomic<int> m_programType{255};
    std::atomic<uint> m_timePrecision{Vek3Enum::TIME_PRECISION_CEN};
    std::atomic<qint64> m_timePrecisionStep{500};
    std::atomic<qint64> m_timeRoundingThreshold{0};
    std::atomic<bool> m_isIaafRule{false};
    std::atomic<bool> m_isOnlySeconds{false};
    std::atomic<int> m_pointPrecision{Vek3Enum::POINT_PRECISION_UNIT};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
