#pragma once
// Runs every QtTest class of one test executable. Each test source registers
// its class, under its class name, when the program starts:
//
//   template struct DravoTest::Registration<TestRace>;
//
// (an explicit instantiation: it defines no name of its own, so test files
// compiled together in a unity group cannot clash over it).
//
// Arguments after the executable name are passed to every class; "-class Name"
// (repeatable) runs only the classes named (an unknown name fails the run).
//
// A test that logs a warning or critical message fails unless it declared the
// message with QTest::ignoreMessage before it came (from any thread); the run
// then names the class, the test function and the text.

#include <QByteArray>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class QObject;
class QThread;

namespace DravoTest {

using Factory = std::function<QObject *()>;

bool registerFactory(const char *name, Factory factory);

template <class T>
bool registerTest(const char *name)
{
    return registerFactory(name, [] { return new T; });
}

template <class T>
struct Registration
{
    static const bool registered;
};

template <class T>
const bool Registration<T>::registered = registerTest<T>(T::staticMetaObject.className());

// Declares that the test logs, from now on, one message of type whose text
// contains text (plain text, not a pattern): QTest::ignoreMessage for
// messages that carry paths, keys or a stack trace.
void expectMessage(QtMsgType type, const QString &text);

// Starts worker, unless it was started already, and waits for it while this
// thread handles no event: true when it ended so. Otherwise waits on with
// events handled, so that a worker stuck in a call to this thread still
// ends, and answers false.
bool endsWithoutThisThread(QThread &worker, int timeoutMs = 10000);

// The temporary folder that HOME and the XDG folders point at for this run.
QString sandboxPath();

// HOME and the XDG folders pointed into root, as (variable, value) pairs;
// creates the private runtime folder there.
QVector<QPair<QByteArray, QString>> homeVariables(const QString &root);

// Test programs run side by side, each opening races: their line servers and
// the PC-to-PC link listen on ports the system gives them, and a link's slave
// reaches only a master its test started.
inline void presetFreePorts(QSettings &settings)
{
    for (const char *key : {"SerialTcpPort", "DisplayboardTcpPort", "NetTcpPort"})
        settings.setValue(QLatin1String(key), 0);
}

} // namespace DravoTest
