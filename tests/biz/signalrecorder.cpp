/*
 * Registers a callback with QtCore's signal hook and turns each reported signal index into a name.
 * The watched class and the recorded list are shared by the whole file, so the constructor sets
 * both before it registers the hook and the destructor unregisters before it forgets the class.
 */
#include "signalrecorder.h"

#include <QMetaMethod>
#include <QObject>

// QtCore's signal-spy hook (declared in its private qobject_p.h, exported
// from the library; the layout is fixed for Qt 5).
struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace BizTest {

namespace {

const QMetaObject *watchedClass = nullptr;
QStringList recorded;

void signalBegins(QObject *caller, int signalIndex, void **)
{
    // The meta-objects must be identical, so objects of derived classes are not recorded.
    if (!watchedClass || caller->metaObject() != watchedClass)
        return;
    // signalIndex counts signals only, the base classes' first.
    int remaining = signalIndex;
    for (int i = 0; i < watchedClass->methodCount(); ++i) {
        const QMetaMethod method = watchedClass->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // With methods signal, slot, signal and index 1, the first signal lowers remaining to 0,
        // the slot is skipped and the third method matches.
        if (remaining-- == 0) {
            recorded.append(QString::fromLatin1(method.name()));
            return;
        }
    }
}

QSignalSpyCallbackSet callbacks = {&signalBegins, nullptr, nullptr, nullptr};

} // namespace

SignalRecorder::SignalRecorder(const QMetaObject &senderClass)
{
    watchedClass = &senderClass;
    recorded.clear();
    qt_register_signal_spy_callbacks(&callbacks);
}

SignalRecorder::~SignalRecorder()
{
    qt_register_signal_spy_callbacks(nullptr);
    watchedClass = nullptr;
}

QStringList SignalRecorder::signalNames() const
{
    return recorded;
}

} // namespace BizTest
