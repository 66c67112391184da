/*
 * Drives the info bar in the application's window and checks which notices it shows, for how long,
 * in what colours and in what order. Notices go in through Utils::showInfoMessage, from the GUI
 * thread or a worker. A recorder attached to the bar's timer writes down each one as it starts,
 * and the tests wait for the record to fill and the bar to come to rest. An animation driver
 * installed for the whole test case speeds up the QML clock.
 */
#include "testmain.h"
#include "trywait.h"

#include "boxtestcase.h"

#include "app/application.h"
#include "app/utils.h"

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using AppTest::Asker;

namespace {

struct Notice {
    QString message;
    int time;
    QString color;
};

// Every notice the info bar shows, as "text|time|bar colour|text colour",
// taken when its timer starts.
class ShownNotices : public QObject
{
    Q_OBJECT
public:
    explicit ShownNotices(QQuickItem *bar)
        : m_bar(bar)
        , m_timer(bar->findChild<QObject *>(QStringLiteral("infoBarTimer")))
        , m_text(bar->findChild<QObject *>(QStringLiteral("infoBarText")))
    {
        // The timer is held as a plain QObject found in the QML tree, so its signal is connected
        // by name.
        connect(m_timer, SIGNAL(runningChanged()), this, SLOT(onRunningChanged()));
    }

    QStringList shown;

    bool isIdle() const
    {
        // A stopped timer is not enough, since the bar may still be sliding out; its state must be
        // back to the default and the bar hidden too.
        return !m_timer->property("running").toBool() && m_bar->state().isEmpty() && !m_bar->isVisible();
    }

private slots:
    void onRunningChanged()
    {
        // runningChanged comes on start and on stop; recording on start gives one entry per
        // showing.
        if (!m_timer->property("running").toBool())
            return;
        // QColor::name() gives lower-case #rrggbb, so the expected strings are written that way.
        shown << QStringList{m_text->property("text").toString(), m_timer->property("interval").toString(),
                             m_bar->property("color").value<QColor>().name(),
                             m_text->property("color").value<QColor>().name()}
                     .join(QLatin1Char('|'));
    }

private:
    QQuickItem *m_bar;
    QObject *m_timer;
    QObject *m_text;
};

// The QML clock of this thread (animations and Timers) running ten times
// faster than the wall clock: the bar slides in and out and each notice
// shows for its time, in a tenth of it.
class FastAnimationDriver : public QAnimationDriver
{
public:
    static constexpr int SPEED = 10;
    static constexpr int TICK_MS = 4;

    // Animations take their time from here: 8 ms on the wall clock read as 80, so a notice of 80
    // is over after about 8 ms. While the driver is stopped the clock is invalid and the answer is
    // 0.
    qint64 elapsed() const override { return m_clock.isValid() ? m_clock.elapsed() * SPEED : 0; }

protected:
    void start() override
    {
        // Started ahead of the base class, which announces the driver as running, so elapsed()
        // already counts by then.
        m_clock.start();
        m_ticks.start(TICK_MS, Qt::PreciseTimer, this);
        QAnimationDriver::start();
    }
    void stop() override
    {
        m_ticks.stop();
        m_clock.invalidate();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_ticks.timerId())
            advance();
    }

private:
    QElapsedTimer m_clock;
    QBasicTimer m_ticks;
};

} // namespace

// Lets the list travel in a QVariant, which the data column and QFETCH need.
Q_DECLARE_METATYPE(QList<Notice>)

class TestInfoBar : public AppTest::BoxTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { m_clock.install(); }
    void cleanupTestCase() { m_clock.uninstall(); }
    void showsNoticesOneAfterTheOther_data();
    void showsNoticesOneAfterTheOther();
    void aClickHidesTheNoticeAndTheNextFollows();

private:
    QQuickItem *bar();

    FastAnimationDriver m_clock;
};

QQuickItem *TestInfoBar::bar()
{
    return driver().window()->findChild<QQuickItem *>(QStringLiteral("infoBar"));
}

void TestInfoBar::showsNoticesOneAfterTheOther_data()
{
    QTest::addColumn<QList<Notice>>("notices");
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<QStringList>("shown");

    const QString red = QStringLiteral("#d12f2f");
    const QString yellow = QStringLiteral("#f6d32d");
    const QString green = QStringLiteral("#007743");
    const Notice error{QStringLiteral("Printer <b>offline</b>"), 80, red};
    const Notice warning{QStringLiteral("Number 12 not assigned  !"), 120, yellow};
    const Notice done{QStringLiteral("DONE!"), 60, green};
    const QString errorShown = QStringLiteral("Printer <b>offline</b>|80|#d12f2f|#ffffff");
    const QString warningShown = QStringLiteral("Number 12 not assigned  !|120|#f6d32d|#000000");
    const QString doneShown = QStringLiteral("DONE!|60|#007743|#ffffff");

    // A worker's notices must give the same record as those of the GUI thread, so these rows are
    // made for both.
    for (bool fromWorker : {false, true}) {
        const char *thread = fromWorker ? "worker" : "GUI thread";
        QTest::addRow("two notices, each its own time and colour (%s)", thread)
            << QList<Notice>{error, warning} << fromWorker << QStringList{errorShown, warningShown};
        QTest::addRow("a repeated notice once (%s)", thread)
            << QList<Notice>{error, error} << fromWorker << QStringList{errorShown};
    }
    QTest::newRow("a repeat of the one waiting last")
        << QList<Notice>{error, warning, warning} << false << QStringList{errorShown, warningShown};
    // done stands between the two warnings, yet the second one must be dropped: a repeat is
    // matched against more than the notice just before it.
    QTest::newRow("a repeat of the one waiting before it")
        << QList<Notice>{error, warning, done, warning} << false << QStringList{errorShown, warningShown, doneShown};
    // The same text with another colour and time is a notice of its own. The closing error equals
    // the first one and is still expected to show again.
    QTest::newRow("the same text in another colour")
        << QList<Notice>{error, Notice{error.message, 60, green}, error} << false
        << QStringList{errorShown, QStringLiteral("Printer <b>offline</b>|60|#007743|#ffffff"), errorShown};
}

void TestInfoBar::showsNoticesOneAfterTheOther()
{
    QFETCH(QList<Notice>, notices);
    QFETCH(bool, fromWorker);
    QFETCH(QStringList, shown);

    ShownNotices record(bar());
    // Returns a value because Asker<bool> hands one back.
    const auto showAll = [notices] {
        for (const Notice &notice : notices)
            Utils::showInfoMessage(notice.message, notice.time, notice.color);
        return true;
    };
    if (fromWorker) {
        Asker<bool> emitter(showAll);
        QVERIFY(emitter.waitDone());
    } else {
        showAll();
    }

    // The right count alone could hide a surplus notice still to come; waiting until the bar is
    // idle gives it the chance to be recorded before the comparison.
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(record.shown.size(), shown.size(), 5000);
    DRAVO_TRY_VERIFY(record.isIdle());
    QCOMPARE(record.shown, shown);
    // Plain text: the markup of a device's name is shown as it is.
    QCOMPARE(bar()->findChild<QObject *>(QStringLiteral("infoBarText"))->property("textFormat").toInt(),
             int(Qt::PlainText));
}

void TestInfoBar::aClickHidesTheNoticeAndTheNextFollows()
{
    ShownNotices record(bar());
    // Even at tenfold speed 60000 ms last six seconds, so the click is meant to bring on the next
    // notice, not the timer.
    Utils::showInfoMessage(QStringLiteral("Synchronised"), 60000, QStringLiteral("#007743"));
    Utils::showInfoMessage(QStringLiteral("DONE!"), 50, QStringLiteral("#007743"));
    // Waits until the bar has slid in, so that the click at half its height lands on it.
    DRAVO_TRY_VERIFY(bar()->y() == 0);

    QTest::mouseClick(driver().window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, int(bar()->height() / 2)));

    DRAVO_TRY_COMPARE(record.shown.size(), 2);
    QVERIFY(record.shown.at(1).startsWith(QStringLiteral("DONE!|50|")));
    DRAVO_TRY_VERIFY(record.isIdle());
}

namespace {
const bool registered = DravoTest::registerTest<TestInfoBar>("TestInfoBar");
}

#include "tst_infobar.moc"
