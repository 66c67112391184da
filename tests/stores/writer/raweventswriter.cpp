// Writes raw events into the store named by its argument, one after the
// other, and prints the key of each one once the store has taken it, until it
// is killed. TestRawEventsDal kills it in the middle of its work.

#include "database/raweventsdal.h"
#include "entities/race.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

using namespace Wenlo::Vek3;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    app.setProperty("DATABASE_NAME_RAW_EVENTS", QString::fromLocal8Bit(argv[1]));
    const int count = QString::fromLatin1(argv[2]).toInt();

    Dal_QxORM::RawEventsDal store;
    auto race = QSharedPointer<Entities::Race>::create(QVariant(QStringLiteral("race-under-test")));
    for (int i = 0; i < count; ++i) {
        auto event = QSharedPointer<Entities::Event>::create();
        event->setidEvent(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race);
        event->setBibNumber(i);
        event->setTicks(boost::optional<qint64>(1000 + i));
        store.add(event);
        std::printf("%s\n", qPrintable(event->getidEvent().toString()));
        std::fflush(stdout);
    }
    return 0;
}
