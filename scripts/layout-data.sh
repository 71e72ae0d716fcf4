#!/usr/bin/env bash
# Lays out a work folder from the repository's default data (data/) when the folder does not exist yet.
# Usage: scripts/layout-data.sh <work folder>. A work folder that exists is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$1"
if [ ! -d "$work" ] && [ -d data ] && [ -n "$(ls -A data 2>/dev/null)" ]; then
    mkdir -p "$work"
    cp -r data/. "$work/"
    # A ".keep" only holds a folder that git would not keep empty.
    find "$work" -name .keep -type f -delete
fi
