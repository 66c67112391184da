/*
 * Makes C++ classes known to QML under one module address, version 1.0. Most are creatable types,
 * of which QML makes an instance wherever a page declares one; the last three are singletons, made
 * by a callback and shared within an engine. The quoted name is the one QML files must use,
 * whatever the class is called in C++. Registration has to come before any page that imports the
 * module is loaded, and main() calls it before it creates the Application.
 */
#include "shell/qmltypes.h"

#include "app/qmluri.h"
#include "app/utils.h"
#include "bluetooth/btdevices.h"
#include "entities/btdevicesenum.h"
#include "entities/dtenum.h"
#include "entities/duenum.h"
#include "entities/gpsenum.h"
#include "entities/modemenum.h"
#include "entities/poenum.h"
#include "entities/psenum.h"
#include "entities/race.h"
#include "entities/semaenum.h"
#include "entities/serialenum.h"
#include "entities/sienum.h"
#include "entities/sjenum.h"
#include "entities/ssenum.h"
#include "entities/swenum.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
#include "links/partnerlists.h"
#include "models/athleteslistsproxymodel.h"
#include "models/availabledisplayboardslistsproxymodel.h"
#include "models/displayboardslistsproxymodel.h"
#include "models/dualtimerproxymodel.h"
#include "models/eventslistsproxymodel.h"
#include "models/filesystemproxymodel.h"
#include "models/groupbibsproxymodel.h"
#include "models/groupsproxymodel.h"
#include "models/nexttolistsproxymodel.h"
#include "models/raceslistsproxymodel.h"
#include "models/rankingproxymodel.h"
#include "models/resultslistsproxymodel.h"
#include "models/simplestopwatchresultslistsproxymodel.h"
#include "models/sortfilterproxymodel.h"
#include "models/startinglistsproxymodel.h"
#include "printouts/paperfeed.h"
#include "qmlitems/datevalidator.h"
#include "qmlitems/radialbar.h"
#include "qmlitems/timevalidator.h"
#include "race/datetime.h"
#include "reports/excel.h"
#include "reports/pdfprinter.h"
#include "shell/programpages.h"
#include "shell/workfolders.h"

#include <QtQml>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Type registration belongs to the process and not to an engine, which is why no engine is passed
// in.
void registerQmlTypes()
{
    // A creatable type must derive from QObject and have a default constructor, since QML builds
    // it without arguments. Its registered name must begin with a capital letter.
    qmlRegisterType<SortFilterProxyModel>(QML_URI, 1, 0, "SortFilterProxyModel");
    qmlRegisterType<StartingListsProxyModel>(QML_URI, 1, 0, "StartingListsProxyModel");
    qmlRegisterType<EventsListsProxyModel>(QML_URI, 1, 0, "EventsListsProxyModel");
    qmlRegisterType<AthletesListsProxyModel>(QML_URI, 1, 0, "AthletesListsProxyModel");
    qmlRegisterType<RankingProxyModel>(QML_URI, 1, 0, "RankingProxyModel");
    qmlRegisterType<GroupsProxyModel>(QML_URI, 1, 0, "GroupsProxyModel");
    qmlRegisterType<GroupBibsProxyModel>(QML_URI, 1, 0, "GroupBibsProxyModel");
    qmlRegisterType<ResultsListsProxyModel>(QML_URI, 1, 0, "ResultsListsProxyModel");
    qmlRegisterType<SimpleStopwatchResultsListsProxyModel>(QML_URI, 1, 0, "SimpleStopwatchResultsListsProxyModel");
    qmlRegisterType<NextToListsProxyModel>(QML_URI, 1, 0, "NextToListsProxyModel");
    qmlRegisterType<RacesListsProxyModel>(QML_URI, 1, 0, "RacesListsProxyModel");
    qmlRegisterType<FileSystemProxyModel>(QML_URI, 1, 0, "FileSystemProxyModel");
    qmlRegisterType<DisplayboardsListsProxyModel>(QML_URI, 1, 0, "DisplayboardsListsProxyModel");
    qmlRegisterType<AvailableDisplayboardsListsProxyModel>(QML_URI, 1, 0, "AvailableDisplayboardsListsProxyModel");
    qmlRegisterType<DualTimerProxyModel>(QML_URI, 1, 0, "DualTimerProxyModel");
    // The C++ namespace does not show in QML: Entities::Race is simply Race there.
    qmlRegisterType<Entities::Race>(QML_URI, 1, 0, "Race");
    // Here the two names differ: the class DateTime is DateTimeUtil in QML, so a search for only
    // one of them misses half of the uses.
    qmlRegisterType<DateTime>(QML_URI, 1, 0, "DateTimeUtil");
    qmlRegisterType<TimeValidator>(QML_URI, 1, 0, "TimeValidator");
    qmlRegisterType<DateValidator>(QML_URI, 1, 0, "DateValidator");
    qmlRegisterType<Excel>(QML_URI, 1, 0, "Excel");
    qmlRegisterType<PDFPrinter>(QML_URI, 1, 0, "PDFPrinter");
    qmlRegisterType<PaperFeed>(QML_URI, 1, 0, "PaperFeed");
    qmlRegisterType<Utils>(QML_URI, 1, 0, "Utils");
    qmlRegisterType<RadialBar>(QML_URI, 1, 0, "RadialBar");
    // Registration also makes the enumerations that a class declares to Qt's meta-object readable
    // through the type name, without creating an object.
    qmlRegisterType<SIEnum>(QML_URI, 1, 0, "SIEnum");
    qmlRegisterType<SSEnum>(QML_URI, 1, 0, "SSEnum");
    qmlRegisterType<SJEnum>(QML_URI, 1, 0, "SJEnum");
    qmlRegisterType<SWEnum>(QML_URI, 1, 0, "SWEnum");
    qmlRegisterType<PSEnum>(QML_URI, 1, 0, "PSEnum");
    qmlRegisterType<DTEnum>(QML_URI, 1, 0, "DTEnum");
    qmlRegisterType<DUEnum>(QML_URI, 1, 0, "DUEnum");
    qmlRegisterType<POEnum>(QML_URI, 1, 0, "POEnum");
    qmlRegisterType<TLEnum>(QML_URI, 1, 0, "TLEnum");
    qmlRegisterType<VTEnum>(QML_URI, 1, 0, "VTEnum");
    qmlRegisterType<Vek3Enum>(QML_URI, 1, 0, "Vek3Enum");
    qmlRegisterType<SerialEnum>(QML_URI, 1, 0, "SerialEnum");
    qmlRegisterType<SemaEnum>(QML_URI, 1, 0, "SemaEnum");
    qmlRegisterType<GPSEnum>(QML_URI, 1, 0, "GPSEnum");
    qmlRegisterType<ModemEnum>(QML_URI, 1, 0, "ModemEnum");
    qmlRegisterType<BTDevices>(QML_URI, 1, 0, "BTDevices");
    qmlRegisterType<BTDevicesEnum>(QML_URI, 1, 0, "BTDevicesEnum");
    // The callback runs when an engine first needs the singleton. The engine then owns the object
    // and deletes it, so it is created without a parent and must not be deleted elsewhere.
    qmlRegisterSingletonType<ProgramPages>(QML_URI, 1, 0, "ProgramPages",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new ProgramPages; });
    // Each engine gets an object of its own, so state that has to be shared between engines cannot
    // live in its members.
    qmlRegisterSingletonType<PartnerLists>(QML_URI, 1, 0, "PartnerLists",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return new PartnerLists; });
    qmlRegisterSingletonType<WorkFolders>(QML_URI, 1, 0, "WorkFolders",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * { return new WorkFolders; });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
