/*
 * Checks the path of a log message from its Qt message type and function signature to a line in
 * the log file and an entry in the on-screen view. The tests send messages through logWithContext
 * with a made-up signature, then read the file directly and wait for the view, which is updated
 * later by the event loop. init installs logMessageHandler around a fresh application and cleanup
 * takes it out again, so this order frames each test. LogTail, the bounded text buffer, is also
 * tested by itself, including appends from another thread.
 */
#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"

#include "app/application.h"
#include "app/logmessagehandler.h"
#include "app/logtail.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The five fields are level, time, function, entity and text. Function and entity may be empty;
// the text comes last and takes the rest of the line, so it may itself contain a bar.
const QRegularExpression LINE_FORMAT(
    QStringLiteral("^(DEBUG|WARN|ERROR)\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\|(\\w*)\\|(\\w*)\\|(.*)$"));
// A view entry has a time without a date, then the function and the text, and must end with its
// newline.
const QRegularExpression VIEW_ENTRY_FORMAT(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3} (\\w*): (.*)\\n$"));

// The path is a dynamic property of the application object, so it is read anew on each call.
QString logFilePath()
{
    return QCoreApplication::instance()->property("LOGFILE").toString();
}

// A file that cannot be opened gives an empty list, the same as an empty file, so a caller must
// know there is a line before it uses last().
QStringList logLines()
{
    QFile file(logFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Building the logger by hand lets a test choose the signature, which the logging macros would
// fill in themselves. The text goes through "%s" so that a percent sign in it is not taken as a
// format.
void logWithContext(QtMsgType type, const char *function, const QString &text)
{
    QMessageLogger logger(__FILE__, __LINE__, function);
    switch (type) {
    case QtWarningMsg:
        logger.warning("%s", qUtf8Printable(text));
        break;
    case QtCriticalMsg:
        logger.critical("%s", qUtf8Printable(text));
        break;
    case QtInfoMsg:
        logger.info("%s", qUtf8Printable(text));
        break;
    default:
        logger.debug("%s", qUtf8Printable(text));
        break;
    }
}

} // namespace

class TestLogMessageHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsFunctionAndEntity_data();
    void findsFunctionAndEntity();
    void writesOneFiveFieldLinePerMessage_data();
    void writesOneFiveFieldLinePerMessage();
    void switchedOffWritesNoLineButKeepsTheView();
    void updatesTheViewOnTheGuiThreadFromWorkers();
    void keepsOnlyTheTailOfTheView();
    void takesWorkerEntriesOnItsOwnThread();
    void resetsAndCopiesTheLogFile();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    // The handler that was active before ours, kept so that cleanup can put it back.
    QtMessageHandler m_testHandler = nullptr;
};

void TestLogMessageHandler::init()
{
    // The old application is destroyed before the next is built; a single reset with new would
    // have both alive for a moment.
    m_fixture.reset();
    m_fixture.reset(new AppTest::AppFixture);
    m_fixture->app().installMessageHandler();
    // QtTest puts its own handler in place for each test class and restores
    // the one before it afterwards; in the product ours stays for the whole run.
    m_testHandler = qInstallMessageHandler(logMessageHandler);
    m_fixture->app().setIsLogEnabled(true);
}

void TestLogMessageHandler::cleanup()
{
    // The handler goes first, so that messages logged while the application is being destroyed do
    // not reach logMessageHandler.
    qInstallMessageHandler(m_testHandler);
    m_fixture.reset();
}

void TestLogMessageHandler::findsFunctionAndEntity_data()
{
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("entity");

    QTest::newRow("member") << "bool Wenlo::Vek3::UI::Application::copyLogFile(const QString&)" << "copyLogFile"
                            << QString();
    QTest::newRow("entity member") << "void Wenlo::Vek3::Entities::Athlete::setName(const QString&)" << "setName"
                                   << "Athlete";
    // The entity comes from the template argument, Entities::Event, because the class itself,
    // BaseDal, is not in the Entities namespace.
    QTest::newRow("template argument") << "EntityPtr<E> Wenlo::Vek3::Dal_QxORM::BaseDal<Wenlo::Vek3::Entities::Event, QString>::add(int)"
                                       << "add" << "Event";
    // A lambda is reported under the function that contains it.
    QTest::newRow("lambda") << "Wenlo::Vek3::UI::Application::init()::<lambda(const QString&)>" << "init" << QString();
    QTest::newRow("free function") << "int main(int, char**)" << "main" << QString();
    // The argument list holds parentheses of its own, so neither the last opening one nor "bool"
    // may decide the name.
    QTest::newRow("parameter with parentheses")
        << "bool Wenlo::Vek3::Dal_QxORM::runOnPoolProcessingEvents(const std::function<bool()>&)"
        << "runOnPoolProcessingEvents" << QString();
    // Here the first parenthesis belongs to the return type, so cutting at it would find the wrong
    // name.
    QTest::newRow("returns a function type") << "std::function<void()> Wenlo::Vek3::UI::Utils::makeJob(int)"
                                             << "makeJob" << QString();
    QTest::newRow("function template") << "void Wenlo::Vek3::UI::Utils::stopThread<T>(T**, bool) [with T = X]"
                                       << "stopThread" << QString();
    QTest::newRow("anonymous namespace") << "void {anonymous}::helper()" << "helper" << QString();
    // Without an argument list there is nothing to cut, and the whole text is the result.
    QTest::newRow("no argument list") << "static initializer" << "static initializer" << QString();
}

void TestLogMessageHandler::findsFunctionAndEntity()
{
    QFETCH(QString, signature);
    QFETCH(QString, function);
    QFETCH(QString, entity);

    QCOMPARE(logFunctionName(signature), function);
    QCOMPARE(logEntityName(signature), entity);
}

void TestLogMessageHandler::writesOneFiveFieldLinePerMessage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("functionField");
    QTest::addColumn<QString>("entityField");
    QTest::addColumn<bool>("inView");

    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("bool Wenlo::Vek3::UI::Application::copyLogFile(const QString&)")
                             << "WARN" << "copyLogFile" << QString() << true;
    QTest::newRow("critical in entity") << int(QtCriticalMsg)
                                        << QByteArray("void Wenlo::Vek3::Entities::Athlete::setName(const QString&)")
                                        << "ERROR" << "setName" << "Athlete" << true;
    // Info has no level of its own in the file and is written as DEBUG. Only warnings and
    // criticals reach the view.
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray("void f()") << "DEBUG" << "f" << QString() << false;
    QTest::newRow("debug without context") << int(QtDebugMsg) << QByteArray() << "DEBUG" << QString() << QString()
                                           << false;
}

void TestLogMessageHandler::writesOneFiveFieldLinePerMessage()
{
    QFETCH(int, type);
    QFETCH(QByteArray, function);
    QFETCH(QString, level);
    QFETCH(QString, functionField);
    QFETCH(QString, entityField);
    QFETCH(bool, inView);

    // The bar in the text checks that the last field is not split at it.
    const QString text = QStringLiteral("abc|def %1").arg(QTest::currentDataTag());
    // QtTest fails a test if an announced message never arrives, so this also requires our handler
    // to pass warnings and criticals on.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        QTest::ignoreMessage(static_cast<QtMsgType>(type), qPrintable(text));
    // A null function stands for a message without context; both name fields must then be empty.
    logWithContext(static_cast<QtMsgType>(type), function.isEmpty() ? nullptr : function.constData(), text);

    // The file is read without waiting: the line has to be written by the time the logging call
    // returns.
    const QStringList lines = logLines();
    QVERIFY(!lines.isEmpty());
    const QRegularExpressionMatch match = LINE_FORMAT.match(lines.last());
    QVERIFY2(match.hasMatch(), qPrintable(lines.last()));
    QCOMPARE(match.captured(1), level);
    QCOMPARE(match.captured(2), functionField);
    QCOMPARE(match.captured(3), entityField);
    QCOMPARE(match.captured(4), text);

    if (inView) {
        DRAVO_TRY_VERIFY(m_fixture->app().logString().endsWith(text + QLatin1Char('\n')));
        // The view ends with a newline, so the last section is empty. Starting at -2 gives the
        // last entry together with its newline, as VIEW_ENTRY_FORMAT needs it.
        const QString entry = m_fixture->app().logString().section(QLatin1Char('\n'), -2);
        QVERIFY2(VIEW_ENTRY_FORMAT.match(entry).hasMatch(), qPrintable(entry));
        QVERIFY(entry.contains(QLatin1Char(' ') + functionField + QStringLiteral(": ")));
    } else {
        // An entry on its way to the view gets its chance to arrive before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!m_fixture->app().logString().contains(text));
    }
}

void TestLogMessageHandler::switchedOffWritesNoLineButKeepsTheView()
{
    Application &app = m_fixture->app();
    QSignalSpy switched(&app, &Application::isLogEnabledChanged);
    app.setIsLogEnabled(false);
    // The second call changes nothing and must not signal.
    app.setIsLogEnabled(false);
    QCOMPARE(switched.count(), 1);
    QVERIFY(!app.isLogEnabled());

    // The switch stops only the file: the line count stays the same while the warning still
    // appears in the view.
    const int before = logLines().size();
    QTest::ignoreMessage(QtWarningMsg, "while switched off");
    logWithContext(QtWarningMsg, "void g()", QStringLiteral("while switched off"));
    QCOMPARE(logLines().size(), before);
    DRAVO_TRY_VERIFY(app.logString().contains(QStringLiteral("while switched off")));

    app.setIsLogEnabled(true);
    QTest::ignoreMessage(QtWarningMsg, "switched on again");
    logWithContext(QtWarningMsg, "void g()", QStringLiteral("switched on again"));
    QVERIFY(logLines().last().endsWith(QStringLiteral("switched on again")));

    // The switch is the application's property, whoever sets it.
    QCoreApplication::instance()->setProperty("LOGFILE_ENABLED", false);
    // Off, on, and now off through the property make three signals, so a change made past
    // setIsLogEnabled is announced too.
    QCOMPARE(switched.count(), 3);
    const int offAgain = logLines().size();
    QTest::ignoreMessage(QtWarningMsg, "property switched off");
    logWithContext(QtWarningMsg, "void g()", QStringLiteral("property switched off"));
    QCOMPARE(logLines().size(), offAgain);
    app.setIsLogEnabled(true);
    QCOMPARE(switched.count(), 4);
}

void TestLogMessageHandler::updatesTheViewOnTheGuiThreadFromWorkers()
{
    Application &app = m_fixture->app();
    QThread *guiThread = QThread::currentThread();
    bool changedOffGuiThread = false;
    // A direct connection runs the lambda on the thread that emits the signal. A queued one would
    // bring it to this thread and hide a signal from a worker.
    connect(&app, &Application::logStringChanged, this,
            [&] { changedOffGuiThread |= QThread::currentThread() != guiThread; }, Qt::DirectConnection);

    constexpr int WORKERS = 4;
    constexpr int MESSAGES = 50;
    // All 200 messages are announced before a worker starts, as they may arrive in any mixture.
    for (int w = 0; w < WORKERS; ++w) {
        for (int i = 0; i < MESSAGES; ++i)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("worker %1 message %2").arg(w).arg(i)));
    }
    QList<QThread *> workers;
    for (int w = 0; w < WORKERS; ++w) {
        workers << QThread::create([w] {
            for (int i = 0; i < MESSAGES; ++i)
                logWithContext(QtWarningMsg, "void worker()", QStringLiteral("worker %1 message %2").arg(w).arg(i));
        });
        workers.last()->start();
    }
    for (QThread *worker : workers) {
        // Waiting here blocks this thread without running its event loop, so the handler must not
        // make a worker wait for the GUI thread. A thread may be deleted only after it has
        // finished.
        QVERIFY(worker->wait(10000));
        delete worker;
    }
    // Message 49 is the last of each worker; the waiting macro runs the event loop that brings the
    // entries into the view.
    for (int w = 0; w < WORKERS; ++w)
        DRAVO_TRY_VERIFY(app.logString().contains(QStringLiteral("worker %1 message %2\n").arg(w).arg(MESSAGES - 1)));
    QVERIFY(!changedOffGuiThread);
}

void TestLogMessageHandler::keepsOnlyTheTailOfTheView()
{
    constexpr int MAX_CHARS = 1000;
    LogTail tail(MAX_CHARS);
    QSignalSpy changed(&tail, &LogTail::textChanged);
    // Each entry has 11 characters, so 500 of them make 5500 against a limit of 1000.
    for (int i = 0; i < 500; ++i)
        tail.append(QStringLiteral("entry %1\n").arg(i, 4, 10, QLatin1Char('0')));

    DRAVO_TRY_VERIFY(tail.text().endsWith(QStringLiteral("entry 0499\n")));
    // The text is cut to between half the limit and the limit, and only at the start of an entry:
    // 90 whole entries, 990 characters, are the most that fit.
    QVERIFY(tail.text().size() <= MAX_CHARS);
    QVERIFY(tail.text().size() > MAX_CHARS / 2);
    QVERIFY(tail.text().startsWith(QStringLiteral("entry ")));
    // One burst, one change.
    QCOMPARE(changed.count(), 1);
}

void TestLogMessageHandler::takesWorkerEntriesOnItsOwnThread()
{
    LogTail tail;
    QThread *guiThread = QThread::currentThread();
    bool changedOffGuiThread = false;
    connect(&tail, &LogTail::textChanged, this, [&] { changedOffGuiThread |= QThread::currentThread() != guiThread; },
            Qt::DirectConnection);

    // The worker appends straight to an object that lives on the test's thread; append has to take
    // the text from there but leave the change and its signal to the owner's thread.
    QThread *worker = QThread::create([&tail] {
        for (int i = 0; i < 100; ++i)
            tail.append(QStringLiteral("entry %1\n").arg(i));
    });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;

    DRAVO_TRY_VERIFY(tail.text().endsWith(QStringLiteral("entry 99\n")));
    QVERIFY(!changedOffGuiThread);
}

void TestLogMessageHandler::resetsAndCopiesTheLogFile()
{
    Application &app = m_fixture->app();
    QTest::ignoreMessage(QtWarningMsg, "before reset");
    logWithContext(QtWarningMsg, "void h()", QStringLiteral("before reset"));
    QVERIFY(QFile::exists(logFilePath()));
    app.resetLogFile();
    QVERIFY(!QFile::exists(logFilePath()));
    // Resetting when the file is already gone must do no harm, and the next message has to create
    // it again.
    app.resetLogFile();
    QTest::ignoreMessage(QtWarningMsg, "after reset");
    logWithContext(QtWarningMsg, "void h()", QStringLiteral("after reset"));
    QVERIFY(logLines().last().endsWith(QStringLiteral("after reset")));
    QVERIFY(!logLines().join(QLatin1Char('\n')).contains(QStringLiteral("before reset")));

    // A system log lying beside our log file is expected to be copied along with it, under its own
    // name.
    const QString syslog = QFileInfo(logFilePath()).dir().filePath(QStringLiteral("syslog.1"));
    {
        // The inner block closes the file, so its content is written out before the copy.
        QFile file(syslog);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("system\n");
    }
    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("copied.log"));
    QVERIFY(app.copyLogFile(copy));
    QVERIFY(QFile::exists(copy));
    QVERIFY(QFile::exists(target.filePath(QStringLiteral("syslog.1"))));
    // A copy also makes its target folder the export directory.
    QCOMPARE(app.databaseExportDirectory(), target.path());

    // Copying the log onto itself must be refused.
    QVERIFY(!app.copyLogFile(logFilePath()));
    // The planted file lies in the log's own folder, not in the temporary one, so it has to be
    // removed by hand.
    QFile::remove(syslog);
}

template struct DravoTest::Registration<TestLogMessageHandler>;

#include "tst_logmessagehandler.moc"
