/*
 * Ties the shared row-table worker to the training-light program: it wires the worker's signals to
 * the program and supplies the hooks the base calls, such as the scheduler, the lap confirm time
 * and the page's edit status. Construction fills row 0, loads the stored rows for a recalled race
 * and blanks the row texts. When the loop starts, startUp either prepares a new race or rebuilds
 * the rows, depending on the race's flags. The rows are shared with the program through its own
 * mutex, which is passed to the base.
 */
#include "programs/traininglight/traininglightthread.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "entities/vek3enum.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightlogging.h"
#include "race/runningrace.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const LOOP_FUNCTION = "Wenlo::Vek3::UI::TrainingLightThread::crnTrainingLight";

} // namespace

// The base gets the program's rowsMutex by reference, so program and worker lock the same object.
TrainingLightThread::TrainingLightThread(PrgTrainingLight *program, QObject *form, QObject *parent)
    : TrainingRowsWorker(program, program->rowsMutex, ROW_COUNT, form, parent)
    , m_program(program)
{
    // A default row has neither bib nor run. For a recalled race loadRows below replaces both, and
    // leaves them empty if nothing usable was stored.
    rows[0].bibNumber = 1;
    rows[0].run = 1;
    // The connections are collected because the base destructor breaks each one kept in this list.
    m_connections << connect(this, &TrainingLightThread::infoChanged, m_program, &PrgTrainingLight::infoChanged)
                  << connect(this, &TrainingLightThread::bibNumberChanged, m_program,
                             &PrgTrainingLight::bibNumberChanged)
                  << connect(this, &TrainingLightThread::runChanged, m_program, &PrgTrainingLight::runChanged)
                  << connect(this, &TrainingLightThread::timeChanged, m_program, &PrgTrainingLight::timeChanged)
                  << connect(this, &TrainingLightThread::lapDataChanged, m_program, &PrgTrainingLight::lapDataChanged)
                  << connect(this, &TrainingLightThread::speedDataChanged, m_program,
                             &PrgTrainingLight::speedDataChanged)
                  << connect(this, &TrainingLightThread::statusChanged, m_program, &PrgTrainingLight::statusChanged);
    connectFormSignal("checkInfoFocus(int,QVariant)", SIGNAL(checkInfoFocus(int,QVariant)),
                      SLOT(onInfoCheckFocus(int,QVariant)));
    connectFormDeclarations();
    connectFormSignal("declareMissedGate(int,int,int)", SIGNAL(declareMissedGate(int,int,int)),
                      SLOT(onDeclareMissedGate(int,int,int)));
    if (RunningRace *open = race()) {
        if (open->isNewRace() == Vek3Enum::RECALLED_RACE)
            loadRows();
    }
    for (int index = 0; index < ROW_COUNT; ++index)
        emitRowTextsEmpty(index);
    // Direct, so the slot runs in the emitting thread and posts its queue message at once. A
    // queued call would have to wait until the loop next processes its events.
    if (const QSharedPointer<Application> application = applicationPointer)
        m_connections << connect(application.data(), &Application::eventReceived, this,
                                 &TrainingLightThread::eventReceived, Qt::DirectConnection);
}

TrainingLightThread::~TrainingLightThread()
{
    qCDebug(lcTrainingLight).noquote() << QStringLiteral("********~TrainingLightThread********");
}

CyclicHandlerEx *TrainingLightThread::scheduler() const
{
    return m_program->scheduler();
}

qint64 TrainingLightThread::lapConfirmTime() const
{
    return m_program->confirmTimeLap;
}

// The two flags are tested one after the other: a just opened race gets a new first row, and a set
// exit flag then has the rows rebuilt from the store.
void TrainingLightThread::startUp()
{
    RunningRace *open = race();
    if (open && open->isJustOpened) {
        {
            // The inner block frees runningTimeMutex before initNewRace takes the rows mutex and
            // pauses.
            QMutexLocker lock(&runningTimeMutex);
            lockedLineEvent.reset();
        }
        initNewRace();
    }
    if (open && open->isExitProgram())
        reloadSettings();
}

void TrainingLightThread::firstRowBibTyped(int run)
{
    if (RunningRace *open = race())
        open->setCurrentRun(run);
}

// RowEdit::None brings back STATUS_DEFAULT, the one status isUiIdle accepts, so each finished edit
// has to end with it.
void TrainingLightThread::setRowEdit(RowEdit edit)
{
    switch (edit) {
    case RowEdit::BibNumber:
        m_program->setCurrentUiStatus(TLEnum::STATUS_EDIT_BIB_NUMBER);
        break;
    case RowEdit::Run:
        m_program->setCurrentUiStatus(TLEnum::STATUS_EDIT_RUN);
        break;
    case RowEdit::Time:
        m_program->setCurrentUiStatus(TLEnum::STATUS_EDIT_TIME);
        break;
    case RowEdit::Info:
        m_program->setCurrentUiStatus(TLEnum::STATUS_EDIT_INFO);
        break;
    case RowEdit::None:
        m_program->setCurrentUiStatus(TLEnum::STATUS_DEFAULT);
        break;
    }
}

bool TrainingLightThread::isUiIdle() const
{
    return m_program->currentUiStatus == TLEnum::STATUS_DEFAULT;
}

void TrainingLightThread::declarationEnded()
{
    emit m_program->resetAfterDeclare();
}

const char *TrainingLightThread::loopFunction() const
{
    return LOOP_FUNCTION;
}

QString TrainingLightThread::workerName() const
{
    return QStringLiteral("trainingLightThread");
}

// Keys other than Info are kept: {"A":1,"Info":"x"} with info "y" becomes {"A":1,"Info":"y"}. A
// missing or empty extra gives an object holding Info alone.
QString TrainingLightThread::makeInfoExtra(const QString &info, const boost::optional<QString> &extra)
{
    QJsonObject object;
    if (extra && !extra->isEmpty()) {
        object = JsonText::read(extra->toUtf8()).object();
        object.remove(QStringLiteral("Info"));
    }
    object.insert(QStringLiteral("Info"), info);
    return QString::fromUtf8(JsonText::write(object));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
