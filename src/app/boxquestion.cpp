/*
 * Puts a question to the operator through a QML form and holds the asking thread until the form
 * ends. ask calls open, which obtains the form, links its end and runs show within a single call
 * on the application's thread. What open answers decides whether ask waits in the local loop and,
 * through m_holdsForm, whether release has anything to undo.
 */
#include "app/boxquestion.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/applogging.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString MAIN_ITEM_NAME = QStringLiteral("mainItem");
// As many values as QMetaObject::invokeMethod has argument slots.
constexpr int MAX_INVOKE_VALUES = 10;

} // namespace

BoxQuestion::BoxQuestion(QPointer<QQuickItem> &mainItem, const char *addFunction, const QPointer<QObject> *preset)
    : m_mainItem(mainItem)
    , m_addFunction(addFunction)
    , m_preset(preset)
{
}

BoxQuestion::~BoxQuestion()
{
    release();
}

QObject *BoxQuestion::obtainForm()
{
    // Read anew for each question: a preset form destroyed since construction gives null here, and
    // open then answers NoForm.
    if (m_preset)
        return m_preset->data();
    return makeForm(m_mainItem, m_addFunction, m_addArguments);
}

QObject *BoxQuestion::makeForm(QPointer<QQuickItem> &mainItem, const char *addFunction,
                               const QVariantList &arguments)
{
    // The cache is a QPointer, so it turns null when the item is destroyed and the next call looks
    // the item up again.
    if (!mainItem) {
        QQuickWindow *window = applicationPointer ? applicationPointer->getMainWindow() : nullptr;
        if (!window)
            return nullptr;
        mainItem = window->findChild<QQuickItem *>(MAIN_ITEM_NAME);
        if (!mainItem)
            return nullptr;
    }
    QVariant made;
    if (arguments.size() > MAX_INVOKE_VALUES)
        return nullptr;
    // Slots left unfilled have no type name, which ends the argument list: with two values the QML
    // function gets two arguments, not ten.
    std::array<QGenericArgument, MAX_INVOKE_VALUES> values{};
    for (int i = 0; i < arguments.size(); ++i)
        values[std::size_t(i)] = Q_ARG(QVariant, arguments.at(i));
    if (!QMetaObject::invokeMethod(mainItem.data(), addFunction, Qt::DirectConnection, Q_RETURN_ARG(QVariant, made),
                                   values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                   values[7], values[8], values[9]))
        return nullptr;
    QObject *form = made.value<QObject *>();
    if (form)
        QQmlEngine::setObjectOwnership(form, QQmlEngine::CppOwnership);
    return form;
}

BoxQuestion::Opened BoxQuestion::open(const std::function<bool(QObject *form)> &show)
{
    // This shared pointer keeps the Application alive while the blocking call is under way.
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return Opened::NoForm;
    // Stays NoForm when the call below returns early or never runs.
    Opened opened = Opened::NoForm;
    runOnThreadOf(application.data(), [&] {
        if (application->isClosing())
            return;
        QObject *form = obtainForm();
        if (!form)
            return;
        m_form = form;
        // The ends are linked before show runs, so a form that closes during show is already
        // noted. The links are direct: note sets its flag on the emitting thread, before the
        // signal returns.
        m_links.append(QObject::connect(form, m_endSignal ? m_endSignal : SIGNAL(closing()), &m_end, SLOT(note()),
                                        Qt::DirectConnection));
        m_links.append(QObject::connect(form, &QObject::destroyed, &m_end, &BoxEnd::note, Qt::DirectConnection));
        m_links.append(QObject::connect(application.data(), &Application::isClosingChanged, &m_end,
                                        &BoxEnd::note, Qt::DirectConnection));
        opened = show(form) ? Opened::Shown : Opened::NotShown;
    });
    // A form whose show failed is held too, so that release still cuts its links.
    m_holdsForm = opened != Opened::NoForm;
    return opened;
}

bool BoxQuestion::ask(const std::function<bool(QObject *form)> &show, const char *failureLog)
{
    const Opened opened = open(show);
    if (opened == Opened::NotShown && failureLog)
        qCDebug(lcApp) << failureLog;
    // An end noted just after this check still stops the loop, because its queued quit is
    // delivered once exec processes events.
    if (opened == Opened::Shown && !m_end.seen())
        m_loop.exec(QEventLoop::AllEvents);
    release();
    return opened == Opened::Shown;
}

void BoxQuestion::link(const QObject *sender, const char *signal, const QObject *receiver, const char *method,
                       Qt::ConnectionType type)
{
    m_links.append(QObject::connect(sender, signal, receiver, method, type));
}

void BoxQuestion::release()
{
    if (!m_holdsForm)
        return;
    // Cleared first, so the destructor's call after ask finds nothing left to do.
    m_holdsForm = false;
    const auto cut = [this] {
        for (const QMetaObject::Connection &link : qAsConst(m_links))
            QObject::disconnect(link);
        m_links.clear();
        // m_form is null when the form has already been destroyed. deleteLater leaves time for
        // handlers of the form that are still running.
        if (m_form && !m_preset)
            m_form->deleteLater();
    };
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        runOnThreadOf(application.data(), cut);
    else
        cut();
}

bool BoxQuestion::invokeQueued(QObject *form, const char *function, const QVariantList &values)
{
    if (values.size() > MAX_INVOKE_VALUES)
        return false;
    // Qt copies the values into the queued event, so the caller's list may go as soon as this
    // returns.
    std::array<QGenericArgument, MAX_INVOKE_VALUES> arguments{};
    for (int i = 0; i < values.size(); ++i)
        arguments[i] = Q_ARG(QVariant, values.at(i));
    return QMetaObject::invokeMethod(form, function, Qt::QueuedConnection, arguments[0], arguments[1], arguments[2],
                                     arguments[3], arguments[4], arguments[5], arguments[6], arguments[7],
                                     arguments[8], arguments[9]);
}

bool BoxQuestion::callForm(QObject *form, const char *function, const QVariantList &values)
{
    QQmlEngine *engine = form ? qmlEngine(form) : nullptr;
    if (!engine)
        return false;
    // Going through the script engine avoids the slot limit of invokeMethod; self serves both to
    // look up the function and as its "this" object.
    const QJSValue self = engine->newQObject(form);
    QJSValue method = self.property(QLatin1String(function));
    if (!method.isCallable())
        return false;
    QJSValueList arguments;
    arguments.reserve(values.size());
    for (const QVariant &value : values)
        arguments << engine->toScriptValue(value);
    // A script exception comes back as an error value, not as a C++ exception. An Error object
    // that the function returns counts as a failure too.
    return !method.callWithInstance(self, arguments).isError();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
