#!/usr/bin/env bash
# Installs the Debian packages Tillbrook builds and runs with. Does nothing when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkgconf ccache lld
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libgl1-mesa-dri
  libbullet-dev librecast-dev libimgui-dev nlohmann-json3-dev libglm-dev libstb-dev
  fonts-dejavu-core googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
