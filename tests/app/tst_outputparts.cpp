// The outputs reach the outputs and devices built above them through
// interfaces of their own folder; in the assembled program each has its
// implementation installed, never the neutral one a folder's tests alone
// would see.

#include "testmain.h"

#include "links/linkdevices.h"
#include "links/serialbluetooth.h"
#include "links/serialboard.h"
#include "printouts/printedoutputs.h"

#include <QtTest>

#include <typeinfo>

using namespace Wenlo::Vek3::UI;

class TestOutputParts : public QObject
{
    Q_OBJECT

private slots:
    void everyInterfaceHasItsImplementation_data();
    void everyInterfaceHasItsImplementation();
};

namespace {

template <class Interface>
bool isInstalled()
{
    const Interface &part = Interface::installed();
    return typeid(part) != typeid(Interface);
}

} // namespace

void TestOutputParts::everyInterfaceHasItsImplementation_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("PrintedOutputs") << isInstalled<PrintedOutputs>();
    QTest::newRow("SerialBoard") << isInstalled<SerialBoard>();
    QTest::newRow("SerialBluetooth") << isInstalled<SerialBluetooth>();
    QTest::newRow("LinkDevices") << isInstalled<LinkDevices>();
}

void TestOutputParts::everyInterfaceHasItsImplementation()
{
    QFETCH(bool, installed);
    QVERIFY(installed);
}

template struct DravoTest::Registration<TestOutputParts>;

#include "tst_outputparts.moc"
