#!/usr/bin/env bash
# Builds the program in Release and starts it; a first start lays out a work folder from the default data.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRV_TESTS=OFF -DKRV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The default work folder; one named by the settings ("common"/"WorkDir") is the user's own and left alone.
bash scripts/layout-data.sh "$HOME/KORVANTI"
exec "$build/app/KRVTechn" "$@"
