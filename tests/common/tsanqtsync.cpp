// Loaded ahead of Qt (LD_PRELOAD) in a thread-sanitizer build, so that the
// sanitizer sees the synchronisation of Qt, which is not instrumented: the
// locks (QMutex, QRecursiveMutex, QReadWriteLock, QSemaphore, QWaitCondition),
// the hand-over of posted events and queued calls to the receiver's thread,
// a thread's end to the one that waits for it, a pool task's start and end
// (QtConcurrent::run) to its future's copies, and the counts Qt keeps in its
// own code of what a queued call shares with its caller (the functor, the
// implicitly shared arguments) and of a future's results. Each wrapper
// calls Qt's own function and tells the sanitizer of the acquire or release
// that function does. Without it, every field guarded by a Qt lock, and
// every queued call's arguments, show as data races.
//
// Events are matched the way Qt orders them: a post to an object releases
// on the object's thread and a delivery on a thread acquires from it (Qt
// takes that thread's posted-event lock on both sides). A signal's queued
// delivery acquires from its sender's emissions.
//
// Only what our own code and the other Qt libraries call reaches these
// wrappers; Qt Core's calls into itself do not. What is left of Qt's own
// synchronisation is explained in tests/tsan.supp.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFutureInterfaceBase>
#include <QMutex>
#include <QReadWriteLock>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <private/qobject_p.h>

#include <dlfcn.h>

#include <cstddef>
#include <functional>
#include <memory>

// Weak: the other programs of a test run (ctest, a shell) load it too.
extern "C" {
void __tsan_acquire(void *addr) __attribute__((weak));
void __tsan_release(void *addr) __attribute__((weak));
void AnnotateIgnoreReadsBegin(const char *file, int line) __attribute__((weak));
void AnnotateIgnoreReadsEnd(const char *file, int line) __attribute__((weak));
void AnnotateIgnoreWritesBegin(const char *file, int line) __attribute__((weak));
void AnnotateIgnoreWritesEnd(const char *file, int line) __attribute__((weak));
}

namespace {

void tsanAcquire(const void *address)
{
    if (__tsan_acquire)
        __tsan_acquire(const_cast<void *>(address));
}

void tsanRelease(const void *address)
{
    if (__tsan_release)
        __tsan_release(const_cast<void *>(address));
}

// Qt's own accesses while it posts (the event it allocates, the arguments
// it copies) are its business: the receiving thread frees them after the
// hand-over, which Qt orders with a lock the sanitizer cannot see.
class IgnoredWhilePosting
{
public:
    explicit IgnoredWhilePosting(bool posts)
        : m_posts(posts && AnnotateIgnoreReadsBegin && AnnotateIgnoreWritesBegin)
    {
        if (!m_posts)
            return;
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~IgnoredWhilePosting()
    {
        if (!m_posts)
            return;
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }

private:
    const bool m_posts;
};

// Whether a call to object of this type only posts (nothing of ours runs
// inside it on this thread).
bool onlyPosts(const QObject *object, Qt::ConnectionType type)
{
    const Qt::ConnectionType kind = Qt::ConnectionType(type & ~Qt::UniqueConnection);
    return kind == Qt::QueuedConnection || kind == Qt::BlockingQueuedConnection ||
           (kind == Qt::AutoConnection && object && object->thread() != QThread::currentThread());
}

template <class F> F real(const char *name)
{
    void *found = dlsym(RTLD_NEXT, name);
    if (!found)
        found = dlvsym(RTLD_NEXT, name, "Qt_5");
    return reinterpret_cast<F>(found);
}

#define REAL(type, name)                                                                                              \
    static const auto original = real<type>(name);

void *key(const void *address)
{
    return const_cast<void *>(address);
}

// The sanitizer's key of the posted events of a thread.
void *threadKey(const QThread *thread)
{
    return key(thread);
}

// Signals' keys are apart from the sender object's own address.
void *senderKey(const QObject *sender)
{
    return static_cast<char *>(key(sender)) + 1;
}

// A future's key is the state its copies share: a QFuture holds a copy of
// the task's interface, so the task reports on one object and the waiter
// looks at another. Each copy answers the shared state's one mutex.
void *futureKey(const QFutureInterfaceBase *future)
{
    return static_cast<char *>(key(future->mutex())) + 1;
}

} // namespace

// --- locks

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    REAL(void (*)(QMutex *), "_ZN6QMutex4lockEv")
    original(this);
    tsanAcquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    REAL(bool (*)(QMutex *, int), "_ZN6QMutex7tryLockEi")
    const bool locked = original(this, timeout);
    if (locked)
        tsanAcquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    REAL(void (*)(QMutex *), "_ZN6QMutex6unlockEv")
    tsanRelease(this);
    original(this);
}

// The inline fast paths of QBasicMutex are instrumented atomics already;
// their slow paths are Qt's.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    REAL(void (*)(QBasicMutex *), "_ZN11QBasicMutex12lockInternalEv")
    original(this);
    tsanAcquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    REAL(bool (*)(QBasicMutex *, int), "_ZN11QBasicMutex12lockInternalEi")
    const bool locked = original(this, timeout);
    if (locked)
        tsanAcquire(this);
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    REAL(void (*)(QBasicMutex *), "_ZN11QBasicMutex14unlockInternalEv")
    tsanRelease(this);
    original(this);
}

void QReadWriteLock::lockForRead()
{
    REAL(void (*)(QReadWriteLock *), "_ZN14QReadWriteLock11lockForReadEv")
    original(this);
    tsanAcquire(this);
}

void QReadWriteLock::lockForWrite()
{
    REAL(void (*)(QReadWriteLock *), "_ZN14QReadWriteLock12lockForWriteEv")
    original(this);
    tsanAcquire(this);
}

bool QReadWriteLock::tryLockForRead()
{
    REAL(bool (*)(QReadWriteLock *), "_ZN14QReadWriteLock14tryLockForReadEv")
    const bool locked = original(this);
    if (locked)
        tsanAcquire(this);
    return locked;
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    REAL(bool (*)(QReadWriteLock *, int), "_ZN14QReadWriteLock14tryLockForReadEi")
    const bool locked = original(this, timeout);
    if (locked)
        tsanAcquire(this);
    return locked;
}

bool QReadWriteLock::tryLockForWrite()
{
    REAL(bool (*)(QReadWriteLock *), "_ZN14QReadWriteLock15tryLockForWriteEv")
    const bool locked = original(this);
    if (locked)
        tsanAcquire(this);
    return locked;
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    REAL(bool (*)(QReadWriteLock *, int), "_ZN14QReadWriteLock15tryLockForWriteEi")
    const bool locked = original(this, timeout);
    if (locked)
        tsanAcquire(this);
    return locked;
}

void QReadWriteLock::unlock()
{
    REAL(void (*)(QReadWriteLock *), "_ZN14QReadWriteLock6unlockEv")
    tsanRelease(this);
    original(this);
}

void QSemaphore::acquire(int n)
{
    REAL(void (*)(QSemaphore *, int), "_ZN10QSemaphore7acquireEi")
    original(this, n);
    tsanAcquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    REAL(bool (*)(QSemaphore *, int), "_ZN10QSemaphore10tryAcquireEi")
    const bool taken = original(this, n);
    if (taken)
        tsanAcquire(this);
    return taken;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    REAL(bool (*)(QSemaphore *, int, int), "_ZN10QSemaphore10tryAcquireEii")
    const bool taken = original(this, n, timeout);
    if (taken)
        tsanAcquire(this);
    return taken;
}

void QSemaphore::release(int n)
{
    REAL(void (*)(QSemaphore *, int), "_ZN10QSemaphore7releaseEi")
    tsanRelease(this);
    original(this, n);
}

// A wait gives its lock up and takes it again inside Qt.
bool QWaitCondition::wait(QMutex *mutex, QDeadlineTimer deadline)
{
    REAL(bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer), "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer")
    tsanRelease(mutex);
    const bool woken = original(this, mutex, deadline);
    tsanAcquire(this);
    tsanAcquire(mutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *mutex, unsigned long time)
{
    REAL(bool (*)(QWaitCondition *, QMutex *, unsigned long), "_ZN14QWaitCondition4waitEP6QMutexm")
    tsanRelease(mutex);
    const bool woken = original(this, mutex, time);
    tsanAcquire(this);
    tsanAcquire(mutex);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lock, QDeadlineTimer deadline)
{
    REAL(bool (*)(QWaitCondition *, QReadWriteLock *, QDeadlineTimer),
         "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer")
    tsanRelease(lock);
    const bool woken = original(this, lock, deadline);
    tsanAcquire(this);
    tsanAcquire(lock);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lock, unsigned long time)
{
    REAL(bool (*)(QWaitCondition *, QReadWriteLock *, unsigned long), "_ZN14QWaitCondition4waitEP14QReadWriteLockm")
    tsanRelease(lock);
    const bool woken = original(this, lock, time);
    tsanAcquire(this);
    tsanAcquire(lock);
    return woken;
}

void QWaitCondition::wakeOne()
{
    REAL(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeOneEv")
    tsanRelease(this);
    original(this);
}

void QWaitCondition::wakeAll()
{
    REAL(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeAllEv")
    tsanRelease(this);
    original(this);
}

// --- events and queued calls

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    REAL(void (*)(QObject *, QEvent *, int), "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi")
    if (receiver)
        tsanRelease(threadKey(receiver->thread()));
    const IgnoredWhilePosting posting(true);
    original(receiver, event, priority);
}

namespace {

// A functor's slot object is shared by the caller, until the call returns,
// and by the queued call's event, until it is delivered. Qt counts the two
// in its own code, and the last one destroys the functor with what it
// captured: on the caller's thread when the target ran the call first.
struct SlotObjectLayout
{
    QAtomicInt ref;
    void (*impl)(int, QtPrivate::QSlotObjectBase *, QObject *, void **, bool *);
};
static_assert(sizeof(SlotObjectLayout) == sizeof(QtPrivate::QSlotObjectBase), "Qt 5's slot object");
constexpr int DESTROY_SLOT_OBJECT = 0;

} // namespace

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    REAL(bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *),
         "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv")
    QThread *const target = object ? object->thread() : nullptr;
    if (target)
        tsanRelease(threadKey(target));
    // The caller's share is let go here, not inside Qt: when it is the last,
    // the target thread's delivery (released in notify, before the event
    // let go of its share) comes before the functor's end.
    auto *const shared = reinterpret_cast<SlotObjectLayout *>(slot);
    if (shared)
        shared->ref.ref();
    bool invoked = false;
    {
        const IgnoredWhilePosting posting(onlyPosts(object, type));
        invoked = original(object, slot, type, ret);
    }
    if (shared && !shared->ref.deref()) {
        if (target)
            tsanAcquire(threadKey(target));
        shared->impl(DESTROY_SLOT_OBJECT, slot, nullptr, nullptr, nullptr);
    }
    // A blocking call returns once the target thread ran it.
    if (target && type == Qt::BlockingQueuedConnection)
        tsanAcquire(threadKey(target));
    return invoked;
}

bool QMetaObject::invokeMethod(QObject *object, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9)
{
    REAL(bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                  QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                  QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument),
         "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_"
         "S7_S7_S7_S7_S7_S7_S7_S7_")
    QThread *const target = object ? object->thread() : nullptr;
    if (target)
        tsanRelease(threadKey(target));
    bool invoked = false;
    {
        const IgnoredWhilePosting posting(onlyPosts(object, type));
        invoked = original(object, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
    }
    if (target && type == Qt::BlockingQueuedConnection)
        tsanAcquire(threadKey(target));
    return invoked;
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int localSignalIndex, void **argv)
{
    REAL(void (*)(QObject *, const QMetaObject *, int, void **), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv")
    tsanRelease(senderKey(sender));
    original(sender, meta, localSignalIndex, argv);
}

void QMetaObject::activate(QObject *sender, int signalOffset, int localSignalIndex, void **argv)
{
    REAL(void (*)(QObject *, int, int, void **), "_ZN11QMetaObject8activateEP7QObjectiiPPv")
    tsanRelease(senderKey(sender));
    original(sender, signalOffset, localSignalIndex, argv);
}

namespace {

// Qt copies a queued call's arguments and destroys the copies in its own
// code, after the delivery. For an implicitly shared argument the copy's
// end is a release of the count at the start of the shared data, which the
// sender's own last release (our code, followed) then acquires: without it,
// the sender freeing the data after the receiver read it shows as a race.
void releaseSharedArguments(QEvent *event)
{
    auto *call = dynamic_cast<QMetaCallEvent *>(event);
    void **const args = call ? call->args() : nullptr;
    if (!args)
        return;
    const int *const types = call->types();
    const auto count = reinterpret_cast<void *const *>(types) - args;
    // 0 is the return value.
    for (std::ptrdiff_t n = 1; n < count; ++n) {
        switch (types[n]) {
        case QMetaType::QByteArray:
        case QMetaType::QString:
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList:
        case QMetaType::QVariantList:
            if (args[n])
                tsanRelease(*static_cast<void **>(args[n]));
            break;
        default:
            break;
        }
    }
}

} // namespace

// The application's notify: QGuiApplication's passes every event of every
// thread on to it.
bool QCoreApplication::notify(QObject *receiver, QEvent *event)
{
    REAL(bool (*)(QCoreApplication *, QObject *, QEvent *), "_ZN16QCoreApplication6notifyEP7QObjectP6QEvent")
    tsanAcquire(threadKey(QThread::currentThread()));
    if (event && event->type() == QEvent::MetaCall) {
        if (const QObject *sender = static_cast<QAbstractMetaCallEvent *>(event)->sender())
            tsanAcquire(senderKey(sender));
    }
    const bool handled = original(this, receiver, event);
    if (event && event->type() == QEvent::MetaCall)
        releaseSharedArguments(event);
    // What the thread did so far is seen by a thread that waits for its end.
    tsanRelease(threadKey(QThread::currentThread()));
    return handled;
}

// A finished thread's work is seen by the one that waited for it: the
// thread says finished before Qt wakes the waiters.
void QThread::start(Priority priority)
{
    REAL(void (*)(QThread *, Priority), "_ZN7QThread5startENS_8PriorityE")
    static const char *const followed = "_dravoTsanFollowed";
    if (!property(followed).toBool()) {
        setProperty(followed, true);
        QObject::connect(this, &QThread::finished, this, [this] { tsanRelease(threadKey(this)); },
                         Qt::DirectConnection);
    }
    original(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    REAL(bool (*)(QThread *, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer")
    const bool ended = original(this, deadline);
    if (ended)
        tsanAcquire(threadKey(this));
    return ended;
}

bool QThread::wait(unsigned long time)
{
    REAL(bool (*)(QThread *, unsigned long), "_ZN7QThread4waitEm")
    const bool ended = original(this, time);
    if (ended)
        tsanAcquire(threadKey(this));
    return ended;
}

// A pool task (QtConcurrent::run): started by the pool's thread after the
// caller handed it over, finished before a waiter sees it finished.
void QThreadPool::start(QRunnable *runnable, int priority)
{
    REAL(void (*)(QThreadPool *, QRunnable *, int), "_ZN11QThreadPool5startEP9QRunnablei")
    tsanRelease(runnable);
    if (auto *future = dynamic_cast<QFutureInterfaceBase *>(runnable))
        tsanRelease(futureKey(future));
    original(this, runnable, priority);
}

// A function handed to the pool runs after the hand-over: the pool thread
// acquires what the caller released before it runs the function.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    REAL(void (*)(QThreadPool *, std::function<void()>, int), "_ZN11QThreadPool5startESt8functionIFvvEEi")
    const auto handOver = std::make_shared<char>();
    std::function<void()> handed = [handOver, run = std::move(functionToRun)] {
        tsanAcquire(handOver.get());
        run();
    };
    tsanRelease(handOver.get());
    original(this, std::move(handed), priority);
}

bool QFutureInterfaceBase::isCanceled() const
{
    REAL(bool (*)(const QFutureInterfaceBase *), "_ZNK20QFutureInterfaceBase10isCanceledEv")
    tsanAcquire(futureKey(this));
    return original(this);
}

void QFutureInterfaceBase::reportFinished()
{
    REAL(void (*)(QFutureInterfaceBase *), "_ZN20QFutureInterfaceBase14reportFinishedEv")
    tsanRelease(futureKey(this));
    original(this);
}

bool QFutureInterfaceBase::isRunning() const
{
    REAL(bool (*)(const QFutureInterfaceBase *), "_ZNK20QFutureInterfaceBase9isRunningEv")
    const bool running = original(this);
    if (!running)
        tsanAcquire(futureKey(this));
    return running;
}

bool QFutureInterfaceBase::isFinished() const
{
    REAL(bool (*)(const QFutureInterfaceBase *), "_ZNK20QFutureInterfaceBase10isFinishedEv")
    const bool finished = original(this);
    if (finished)
        tsanAcquire(futureKey(this));
    return finished;
}

void QFutureInterfaceBase::waitForFinished()
{
    REAL(void (*)(QFutureInterfaceBase *), "_ZN20QFutureInterfaceBase15waitForFinishedEv")
    original(this);
    tsanAcquire(futureKey(this));
}

// The last copy of a future frees the results (QFutureInterface's
// destructor, inline in our code) after the count Qt keeps in its own code:
// every copy's earlier reads come before it, as with a shared pointer.
bool QFutureInterfaceBase::derefT() const
{
    REAL(bool (*)(const QFutureInterfaceBase *), "_ZNK20QFutureInterfaceBase6derefTEv")
    void *const shared = futureKey(this);
    tsanRelease(shared);
    const bool referenced = original(this);
    if (!referenced)
        tsanAcquire(shared);
    return referenced;
}

namespace {

// Qt answers that a thread has finished (isFinished, not isRunning) from
// the moment the thread starts to finish, before it says finished: what
// the thread did is ordered before that answer by Qt's thread mutex, which
// the sanitizer does not see. So the answer waits for the thread's end
// (Qt's own wait, a moment at most), after which the release the thread
// made when it said finished is there to acquire.
void acquireEnded(const QThread *thread)
{
    static const auto wait = real<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    constexpr qint64 endingMs = 5000;
    if (thread != QThread::currentThread())
        wait(const_cast<QThread *>(thread), QDeadlineTimer(endingMs));
    tsanAcquire(threadKey(thread));
}

} // namespace

bool QThread::isFinished() const
{
    REAL(bool (*)(const QThread *), "_ZNK7QThread10isFinishedEv")
    const bool finished = original(this);
    if (finished)
        acquireEnded(this);
    return finished;
}

bool QThread::isRunning() const
{
    REAL(bool (*)(const QThread *), "_ZNK7QThread9isRunningEv")
    const bool running = original(this);
    if (!running)
        acquireEnded(this);
    return running;
}
