#!/usr/bin/env bash
# Installs the Debian 12 packages Dravo builds, runs and tests with; with
# DRAVO_FUZZ=1 also clang and its libFuzzer/sanitizer runtime (scripts/fuzz.sh).
# Idempotent: prints nothing and installs nothing when all is present.
set -euo pipefail

packages=(
  build-essential clang lld cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-dev-tools qtbase5-private-dev qtdeclarative5-dev qtquickcontrols2-5-dev
  libqt5sql5-sqlite qttools5-dev qttools5-dev-tools
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qt-labs-folderlistmodel qml-module-qttest
  libprotobuf-dev protobuf-compiler
  libboost-dev libboost-stacktrace-dev
  libxlsxwriter-dev libminizip-dev zlib1g-dev
  sqlite3 libsqlite3-dev
  libmimalloc-dev
  python3-openpyxl  # the report tests read the workbooks back
  poppler-utils  # the report tests read the PDF files back
  fonts-dejavu-core fonts-droid-fallback
)
if [ "${DRAVO_FUZZ:-0}" != 0 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
