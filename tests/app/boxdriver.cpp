#include "boxdriver.h"

#include "waitfor.h"

#include "appfixture.h"

#include "app/application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace AppTest {

namespace {

constexpr int OPEN_TIMEOUT_MS = 5000;
constexpr int POLL_MS = 5;
// A box shows before its field takes the focus; keys sent in between go
// elsewhere. A box that never takes the focus is answered after this.
constexpr int FOCUS_WAIT_MS = 1000;
// Qt's PNG writer maps quality 80-89 to zlib's fastest level: a window's
// picture saves in about 40% less time than at the default level, a tenth larger.
constexpr int FASTEST_PNG_QUALITY = 85;

bool holdsFocus(QQuickWindow *window, QQuickItem *box)
{
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    return focused && (focused == box || box->isAncestorOf(focused));
}

} // namespace

BoxDriver::BoxDriver(AppFixture &fixture)
    : m_window(fixture.app().getMainWindow())
    , m_engine(&fixture.engine())
{
    QObject::connect(m_engine, &QQmlEngine::warnings, m_engine,
                     [this](const QList<QQmlError> &warnings) { m_warnings += warnings; });
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("the main window did not become active");
}

BoxDriver::~BoxDriver()
{
    QObject::disconnect(m_engine, &QQmlEngine::warnings, m_engine, nullptr);
}

QQuickItem *BoxDriver::mainItem() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("mainItem"));
}

QPointer<QQuickItem> BoxDriver::openBox() const
{
    auto *container = m_window->findChild<QQuickItem *>(QStringLiteral("boxContainer"));
    const QList<QQuickItem *> boxes = container ? container->childItems() : QList<QQuickItem *>();
    for (int i = boxes.size() - 1; i >= 0; --i) {
        if (boxes.at(i)->isVisible())
            return boxes.at(i);
    }
    return nullptr;
}

QPointer<QQuickItem> BoxDriver::waitForOpenBox()
{
    if (!DravoTest::waitFor([this] { return openBox() != nullptr; }, OPEN_TIMEOUT_MS))
        return nullptr;
    DravoTest::waitFor(
        [this] {
            const QPointer<QQuickItem> box = openBox();
            return !box || holdsFocus(m_window, box);
        },
        FOCUS_WAIT_MS);
    return openBox();
}

void BoxDriver::press(int key)
{
    QTest::keyClick(m_window, Qt::Key(key));
}

bool BoxDriver::pressKeepingOpen(QQuickItem *box, const QList<int> &keys)
{
    bool stayedOpen = true;
    for (int i = 0; i < keys.size(); ++i) {
        press(keys.at(i));
        if (i + 1 < keys.size())
            stayedOpen = stayedOpen && box->isVisible();
    }
    return stayedOpen;
}

void BoxDriver::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

QQuickItem *BoxDriver::part(QQuickItem *box, const char *objectName)
{
    // Through the visual tree: items made by a Repeater have no QObject parent.
    if (!box)
        return nullptr;
    const QList<QQuickItem *> children = box->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == QLatin1String(objectName))
            return child;
        if (QQuickItem *found = part(child, objectName))
            return found;
    }
    return nullptr;
}

void BoxDriver::click(QQuickItem *box, const char *objectName)
{
    QQuickItem *item = part(box, objectName);
    if (!item) {
        qWarning("no item %s in the box", objectName);
        return;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void BoxDriver::answerWhenOpen(const std::function<void(QQuickItem *box)> &act, const QPointer<QQuickItem> &other)
{
    // An answer may ask for the next one: the poll that runs it (with the
    // act it is running) goes once it has returned.
    if (m_poll) {
        m_poll->stop();
        m_poll.release()->deleteLater();
    }
    m_poll.reset(new QTimer);
    m_poll->setInterval(POLL_MS);
    auto shownFor = std::make_shared<QElapsedTimer>();
    QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this, act, shownFor, other] {
        QQuickItem *box = openBox();
        // The box the last answer went to may still show while its asker
        // takes the answer: the next answer waits for a box of its own.
        if (box && (box == m_answered || box == other))
            box = nullptr;
        if (!box) {
            shownFor->invalidate();
            return;
        }
        if (!shownFor->isValid())
            shownFor->start();
        if (!holdsFocus(m_window, box) && !shownFor->hasExpired(FOCUS_WAIT_MS))
            return;
        m_poll->stop();
        m_answered = box;
        act(box);
    });
    m_poll->start();
}

void BoxDriver::closeWhenOpen(Notice &notice)
{
    answerWhenOpen([this, &notice](QQuickItem *box) {
        notice.text = box->property("headerText").toString();
        const QObject *timer = box->findChild<QObject *>(QStringLiteral("visibleTimer"));
        notice.closesAfterMs = timer && timer->property("running").toBool() ? timer->property("interval").toInt() : 0;
        press(Qt::Key_Escape);
    });
}

QObject *BoxDriver::makeForm(const char *addFunction)
{
    QVariant form;
    QMetaObject::invokeMethod(mainItem(), addFunction, Q_RETURN_ARG(QVariant, form));
    return form.value<QObject *>();
}

void BoxDriver::grab(const QString &name, QQuickWindow *window)
{
    const QString folder = qEnvironmentVariable("DRAVO_BINARY_DIR");
    if (folder.isEmpty())
        return;
    // grabWindow gives nothing on the offscreen platform; an item grab renders.
    const QSharedPointer<QQuickItemGrabResult> grab = (window ? window : m_window)->contentItem()->grabToImage();
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    const QString path = folder + QStringLiteral("/screenshots/") + name + QStringLiteral(".png");
    if (!ready.wait() || !QDir().mkpath(QFileInfo(path).absolutePath())
        || !grab->image().save(path, "PNG", FASTEST_PNG_QUALITY))
        qWarning("could not save %s", qPrintable(path));
}

QString BoxDriver::qmlWarningText() const
{
    QStringList texts;
    for (const QQmlError &warning : m_warnings)
        texts << warning.toString();
    return texts.join(QLatin1Char('\n'));
}

bool waitForThread(QThread &thread, int timeout)
{
    return DravoTest::waitFor([&thread] { return thread.isFinished(); }, timeout);
}

} // namespace AppTest
