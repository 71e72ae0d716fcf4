#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing. Quick when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config lld
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    zlib1g-dev libjpeg-dev
    libxlsxwriter-dev libzip-dev poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui
    libpolyclipping-dev
    python3-ezdxf
    libgif-dev qt6-image-formats-plugins qt6-translations-l10n
    hp2xx
    fontconfig fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null; then
    SUDO=(sudo)
else
    echo "Missing packages (${missing[*]}) and no root rights: install them first." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
