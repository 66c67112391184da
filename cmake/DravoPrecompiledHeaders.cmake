# Precompiled headers, one per target: the Qt, Boost and standard headers that
# most files of the target include are parsed once per target instead of once
# per file. Only headers from outside the project go in, so that editing one of
# ours never rebuilds a precompiled header (and with it the whole target).
# Every file still includes what it uses: the set only saves time.
#   dravo_precompile_headers(<target> [<header>...])   the common set and the given headers
set(DRAVO_PCH_COMMON
  <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QMetaType> <QObject> <QSharedPointer>
  <QString> <QStringList> <QVariant> <QVector>
  <boost/optional.hpp>
  <algorithm> <exception> <functional> <memory> <utility> <vector>)

function(dravo_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${DRAVO_PCH_COMMON} ${ARGN})
endfunction()
