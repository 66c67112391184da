#!/usr/bin/env bash
# Installs what is missing, builds and starts Dravo. Arguments go to dravo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh . build >/dev/null
cmake --build build --target dravo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; running Dravo offscreen (stop it with Ctrl+C or SIGTERM)"
  export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
fi
exec build/src/dravo "$@"
