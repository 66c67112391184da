/*
 * Pins down what the exception classes promise about their message, cause and entity, and what the
 * logging helper prints. Most tests build exceptions on the stack or heap and compare them with
 * their inputs, using makeCause for a real exception to chain. The logger test is wired
 * differently: StdoutCapture diverts descriptor 1 to a file while recordMessage, installed as Qt's
 * message handler, stores the message in a Logged. The handler finds both objects through the two
 * file-level pointers, so these must be set before it is installed.
 */
#include "testmain.h"

#include "entities/event.h"
#include "entities/wenloexception.h"

#include <QFile>
#include <QSharedPointer>
#include <QSqlError>
#include <QTemporaryFile>
#include <QTest>
#include <QWeakPointer>

#include <cstdio>
#include <stdexcept>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

using namespace Wenlo::Vek3::Exceptions;
using Wenlo::Vek3::Entities::Event;

// The data layer names its entity types in headers that only forward-declare
// them; the exception class must be usable there.
class LateEntity;
using LateException = WenloDataException<LateEntity>;
// Naming the alias instantiates nothing, but is_base_of needs its derived class complete, so this
// line forces the class template to be instantiated while LateEntity is still only declared. It
// must stay above the definition below, or it would prove nothing.
static_assert(std::is_base_of<WenloException, LateException>::value, "data exception over an incomplete entity");

// Q_OBJECT gives it a meta-object of its own, and so the class name that
// dataExceptionNamesMostDerivedClass looks for.
class LateEntity : public QObject
{
    Q_OBJECT
};

namespace {

// Runs f with fd 1 sent to a temporary file and returns what was written.
// While f runs, bytesWritten() tells how much had reached the file so far.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        // The descriptor and the file name exist only once the file is open; run() needs both.
        m_file.open();
    }

    // Redirects the descriptor, not a stream, so output that bypasses stdio is caught too. f has
    // to return normally, because descriptor 1 is put back after it.
    template <class F>
    QByteArray run(F f)
    {
        // Text buffered before the switch belongs to the real stdout; unflushed, it would end up
        // in the file and be counted by bytesWritten().
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
        f();
        // Must come before descriptor 1 is restored, or what f left in stdio's buffer would go to
        // the real stdout.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        // A second opening starts reading at offset 0. The descriptor of m_file shares its offset
        // with the duplicate that was written to, so it stands at the end.
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

    // Asks the system for the size, so text still waiting in stdio's buffer does not count.
    qint64 bytesWritten() const
    {
        struct stat st {};
        ::fstat(m_file.handle(), &st);
        return st.st_size;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

struct Logged {
    int count = 0;
    QtMsgType type = QtDebugMsg;
    QString text;
    QString function;
    // -1 means that no message came, which keeps it apart from a measured 0.
    qint64 stdoutBytesAtMessage = -1;
};

// A Qt message handler is a plain function without user data, so it reaches the test's objects
// through these. Both point to locals of loggerMessageThenStackTrace and hold only while it runs.
Logged *logged = nullptr;
const StdoutCapture *capture = nullptr;

// A later message overwrites an earlier one; count shows whether there was more than one.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ++logged->count;
    logged->type = type;
    logged->text = text;
    logged->function = QString::fromUtf8(context.function);
    logged->stdoutBytesAtMessage = capture->bytesWritten();
}

// The exception is really thrown and caught; the returned pointer keeps it alive after the handler
// ends.
std::exception_ptr makeCause(const char *text)
{
    try {
        throw std::runtime_error(text);
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

class TestExceptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row made by the slot of the same name ending in _data.
    void whatReturnsMessageBytes_data();
    void whatReturnsMessageBytes();
    void causeIsKeptAndShared();
    void dataExceptionWithoutEntity();
    void dataExceptionNamesMostDerivedClass();
    void dataExceptionCopiesShareEntity();
    void dataExceptionFromSqlError();
    void thrownByValueKeepsTypeAndCause();
    void loggerMessageThenStackTrace_data();
    void loggerMessageThenStackTrace();
};

void TestExceptions::whatReturnsMessageBytes_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("sql error") << QStringLiteral("UNIQUE constraint failed: Events.idEvent");
    // A null QString, for which what() must still give an empty C string and not a null pointer.
    QTest::newRow("empty") << QString();
    QTest::newRow("not ascii") << QStringLiteral("Müller, Zoë");
}

void TestExceptions::whatReturnsMessageBytes()
{
    QFETCH(QString, message);
    const WenloException plain(message);
    const WenloException withCause(message, makeCause("cause"));
    const WenloDataException<Event> data(message, nullptr, QSharedPointer<Event>());

    // Goes through base pointers so that the virtual what() is called. The cast gives the braced
    // list one element type, without which it could not be deduced.
    for (const WenloException *e : {&plain, &withCause, static_cast<const WenloException *>(&data)}) {
        const char *what = e->what();
        QVERIFY(what != nullptr);
        QCOMPARE(QByteArray(what), message.toLocal8Bit());
        QCOMPARE(e->message(), message);
        // Converted once: the pointer stays the same for the object's life.
        QCOMPARE(e->what(), what);
    }
}

void TestExceptions::causeIsKeptAndShared()
{
    const WenloException none(QStringLiteral("no cause"));
    QVERIFY(!none.cause());

    std::exception_ptr cause = makeCause("disk I/O error");
    const WenloException e(QStringLiteral("failed"), cause);
    // Equal exception_ptrs refer to the same exception object, so this checks identity and not
    // just equal text.
    QVERIFY(e.cause() == cause);

    const WenloException copy(e);
    QVERIFY(copy.cause() == e.cause());
    QCOMPARE(QByteArray(copy.what()), QByteArray("failed"));

    // A cause of another type would pass this handler by and fail the test.
    try {
        std::rethrow_exception(copy.cause());
    } catch (const std::runtime_error &original) {
        QCOMPARE(QByteArray(original.what()), QByteArray("disk I/O error"));
    }
}

void TestExceptions::dataExceptionWithoutEntity()
{
    const WenloDataException<Event> e(QStringLiteral("list failed"), makeCause("x"), QSharedPointer<Event>());
    QVERIFY(e.entity().isNull());
    QVERIFY(e.entityClassName().isEmpty());
    QCOMPARE(QByteArray(e.what()), QByteArray("list failed"));
    QVERIFY(e.cause());
}

void TestExceptions::dataExceptionNamesMostDerivedClass()
{
    const auto event = QSharedPointer<Event>::create();
    const WenloDataException<Event> byEvent(QStringLiteral("insert failed"), nullptr, event);
    QCOMPARE(byEvent.entityClassName(), QStringLiteral("Wenlo::Vek3::Entities::Event"));
    QCOMPARE(byEvent.entity().data(), event.data());

    // The caller's static type does not matter: the meta-object names the object.
    const QSharedPointer<QObject> asObject = event;
    const WenloDataException<QObject> byObject(QStringLiteral("insert failed"), nullptr, asObject);
    QCOMPARE(byObject.entityClassName(), QStringLiteral("Wenlo::Vek3::Entities::Event"));

    // The class template was instantiated before LateEntity was complete; the name must be found
    // all the same.
    const auto late = QSharedPointer<LateEntity>::create();
    const LateException byLate(QStringLiteral("late"), nullptr, late);
    QCOMPARE(byLate.entityClassName(), QStringLiteral("LateEntity"));
}

// The weak pointer observes the event without owning it. With one strong reference per exception,
// the count goes 1 for event, 2 with original, 1 after the reset, 2 with copy, 1 after the first
// delete and 0 after the second. The exceptions are on the heap so that each can end at a chosen
// point.
void TestExceptions::dataExceptionCopiesShareEntity()
{
    auto event = QSharedPointer<Event>::create();
    const QWeakPointer<Event> watch = event;
    const std::exception_ptr cause = makeCause("locked");

    auto *original = new WenloDataException<Event>(QStringLiteral("update failed"), cause, event);
    event.reset();
    QVERIFY(!watch.isNull()); // the exception keeps its entity alive

    auto *copy = new WenloDataException<Event>(*original);
    QCOMPARE(copy->entity().data(), original->entity().data());
    QCOMPARE(copy->entityClassName(), original->entityClassName());
    QVERIFY(copy->cause() == cause);

    delete original;
    QVERIFY(!watch.isNull());
    // The strong reference made here is gone at the end of the statement, so it does not hold the
    // event past the next delete.
    QCOMPARE(copy->entity().data(), watch.toStrongRef().data());
    delete copy;
    QVERIFY(watch.isNull()); // the last copy gave the reference back
}

void TestExceptions::dataExceptionFromSqlError()
{
    // Driver text comes first here, but text() puts the database text in front: "database is
    // locked Unable to fetch row".
    const QSqlError error(QStringLiteral("Unable to fetch row"), QStringLiteral("database is locked"),
                          QSqlError::StatementError, QStringLiteral("5"));
    const auto event = QSharedPointer<Event>::create();

    const WenloDataException<Event> e(error, event);
    QCOMPARE(e.message(), error.text());
    QCOMPARE(QByteArray(e.what()), error.text().toLocal8Bit());
    // An SQL error is a value and not a caught exception, so there is no cause to keep.
    QVERIFY(!e.cause());
    QCOMPARE(e.entityClassName(), QStringLiteral("Wenlo::Vek3::Entities::Event"));

    const WenloDataException<Event> noEntity(error, QSharedPointer<Event>());
    QVERIFY(noEntity.entity().isNull());
    QVERIFY(noEntity.entityClassName().isEmpty());
}

void TestExceptions::thrownByValueKeepsTypeAndCause()
{
    const auto event = QSharedPointer<Event>::create();
    const std::exception_ptr cause = makeCause("constraint");
    std::exception_ptr outer;
    try {
        try {
            throw WenloDataException<Event>(QStringLiteral("add failed"), cause, event);
        } catch (const std::exception &) {
            // A bare throw passes on the same object. Throwing the caught reference by name would
            // copy only its std::exception part and lose the cause and entity.
            throw; // as business services do: unchanged
        }
    } catch (const std::exception &) {
        // Keeps the exception alive beyond the handler, so it can be examined below by its full
        // type.
        outer = std::current_exception();
    }

    try {
        std::rethrow_exception(outer);
    } catch (const WenloDataException<Event> &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("add failed"));
        QVERIFY(e.cause() == cause);
        QCOMPARE(e.entity().data(), event.data());
    }
}

void TestExceptions::loggerMessageThenStackTrace_data()
{
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<uint>("line");
    QTest::addColumn<QString>("expected");

    // The function name holds commas, spaces and angle brackets, which must come through
    // unchanged.
    QTest::newRow("data layer")
        << QByteArray("UNIQUE constraint failed: Events.idEvent")
        << QByteArray("Wenlo::Vek3::Biz::BaseBiz<Event, EntityList<Event>, QVariant, Dal::EventsDal>::add")
        << QByteArray("/src/biz/basebiz.h") << 57u
        << QStringLiteral("****Exception****  Wenlo::Vek3::Biz::BaseBiz<Event, EntityList<Event>, QVariant, Dal::EventsDal>::add"
                          " :  UNIQUE constraint failed: Events.idEvent , file  /src/biz/basebiz.h  line  57");
    // The two spaces before the text and the one after it meet here, leaving three between colon
    // and comma.
    QTest::newRow("empty what") << QByteArray("") << QByteArray("main") << QByteArray("main.cpp") << 0u
                                << QStringLiteral("****Exception****  main :   , file  main.cpp  line  0");
    // The largest 32-bit unsigned line number; taken as signed it would print as -1. The text must
    // be decoded as UTF-8 to keep its last letter one character.
    QTest::newRow("utf-8 what") << QByteArray("Zoë") << QByteArray("f") << QByteArray("a.cpp") << 4294967295u
                                << QStringLiteral("****Exception****  f :  Zoë , file  a.cpp  line  4294967295");
}

void TestExceptions::loggerMessageThenStackTrace()
{
    QFETCH(QByteArray, what);
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, file);
    QFETCH(uint, line);
    QFETCH(QString, expected);

    StdoutCapture out;
    Logged log;
    logged = &log;
    capture = &out;
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const QByteArray trace = out.run([&] {
        inlineExceptionHandler(what.constData(), function.constData(), file.constData(), line);
    });
    // Restored before the checks, because a failing check returns at once and would leave the
    // handler pointing to dead locals.
    qInstallMessageHandler(previous);

    QCOMPARE(log.count, 1);
    QCOMPARE(log.type, QtCriticalMsg);
    QCOMPARE(log.text, expected);
    // The log file names the logger itself; the catch site is in the text.
    QVERIFY2(log.function.contains(QLatin1String("inlineExceptionHandler")), qPrintable(log.function));
    // Nothing had reached the file when the message arrived, so the trace came after it.
    QCOMPARE(log.stdoutBytesAtMessage, qint64(0));

    // One line per frame, with symbolised function names from the logger outward.
    QVERIFY2(trace.contains("inlineExceptionHandler"), trace.constData());
    QVERIFY2(trace.contains("TestExceptions::loggerMessageThenStackTrace"), trace.constData());
    // Both names are known to be present by now, so neither index can be -1.
    QVERIFY(trace.indexOf("inlineExceptionHandler") < trace.indexOf("TestExceptions::loggerMessageThenStackTrace"));
    // Numbering starts at frame 0, and nothing else was printed ahead of it.
    QVERIFY(trace.startsWith(" 0# "));
}

// Explicit instantiation also instantiates the template's static members, so no object is needed
// here.
template struct DravoTest::Registration<TestExceptions>;

#include "tst_exceptions.moc"
