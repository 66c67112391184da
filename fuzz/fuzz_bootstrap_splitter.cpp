// The splitter of the schema bootstrap script (BootstrapScript::statements).
// Holds for any text: no statement is blank or a comment; the statements are
// the text's own pieces, in order; a statement holds a separator only where
// a trigger was joined with its END; there are no more statements than
// separators plus one.

#include "fuzzsupport.h"

#include "database/bootstrapscript.h"

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::Dal_QxORM::BootstrapScript;
using DravoFuzz::require;

namespace {

QString withLfSeparators(QString text)
{
    return text.replace(QStringLiteral(";\r\n"), QStringLiteral(";\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DravoFuzz::text(data, size);
    const QStringList statements = BootstrapScript::statements(text);
    const QString plain = withLfSeparators(text);
    int position = 0;
    for (const QString &statement : statements) {
        require(!statement.trimmed().isEmpty(), "no statement is blank");
        require(!statement.startsWith(QLatin1String("--")), "no statement is a comment", statement);
        const QString piece = withLfSeparators(statement);
        const int found = plain.indexOf(piece, position);
        require(found >= position, "statements are the text's pieces, in order", statement);
        position = found + piece.size();
        const int separator = piece.indexOf(QLatin1String(";\n"));
        if (separator >= 0) {
            require(piece.midRef(separator + 2).startsWith(QLatin1String("END")), "only a trigger's END is joined", statement);
            require(piece.indexOf(QLatin1String(";\n"), separator + 1) < 0, "a statement joins one END", statement);
        }
    }
    require(statements.size() <= plain.count(QLatin1String(";\n")) + 1, "no more statements than separators plus one");
    return 0;
}
