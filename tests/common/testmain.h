#pragma once
// Runs every QtTest class of one test executable. Each test source registers
// its class at static-initialisation time:
//
//   namespace { const bool registered = DravoTest::registerTest<TestRace>("TestRace"); }
//
// Arguments after the executable name are passed to every class; "-class Name"
// runs only the class of that name (an unknown name fails the run).
//
// A test that logs a warning or critical message fails unless it declared the
// message with QTest::ignoreMessage before it came (from any thread); the run
// then names the class, the test function and the text.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class QObject;

namespace DravoTest {

using Factory = std::function<QObject *()>;

bool registerFactory(const char *name, Factory factory);

template <class T>
bool registerTest(const char *name)
{
    return registerFactory(name, [] { return new T; });
}

// Declares that the test logs, from now on, one message of type whose text
// contains text (plain text, not a pattern): QTest::ignoreMessage for
// messages that carry paths, keys or a stack trace.
void expectMessage(QtMsgType type, const QString &text);

// The temporary folder that HOME and the XDG folders point at for this run.
QString sandboxPath();

// HOME and the XDG folders pointed into root, as (variable, value) pairs;
// creates the private runtime folder there.
QVector<QPair<QByteArray, QString>> homeVariables(const QString &root);

} // namespace DravoTest
