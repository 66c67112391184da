/*
 * Joins the organization and application names into a path such as Org/App and returns what
 * DocumentsFolder::prepare gives for it.
 */
#include "shell/workfolders.h"

#include "app/documentsfolder.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

QString WorkFolders::documents() const
{
    return DocumentsFolder::prepare(QCoreApplication::organizationName() + QLatin1Char('/')
                                    + QCoreApplication::applicationName());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
