#pragma once
// The second journal: the rows the raw-events journal still refused when
// Dravo quit (a full disk), written to a file outside the race folder and
// read back by the next intake worker, which writes them to the journal once
// it takes writes and only then removes the file. A JSON document
// {"UnjournaledInputs": [rows]}, each row an object of the journal's columns,
// 64-bit numbers as decimal strings so that no tick is rounded.
//
// Thread rules: any thread; one writer or reader of the file at a time.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace UnjournaledInputsFile {

// In the configuration folder (the race folder's disk may be the full one).
QString path();
// The document of rows.
QByteArray document(const QList<Entities::EntityPtr<Entities::Event>> &rows);
// The rows of a document; an element that is no row (no id, a number that
// does not read) is passed over, and anything else than a document of rows
// gives none.
QList<Entities::EntityPtr<Entities::Event>> rowsOf(const QByteArray &document);
// Writes the rows to path() whole or not at all: false when it could not.
bool write(const QList<Entities::EntityPtr<Entities::Event>> &rows);
// The rows in path(); none when there is no file.
QList<Entities::EntityPtr<Entities::Event>> read();
void remove();

} // namespace UnjournaledInputsFile
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
