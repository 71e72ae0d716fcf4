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
    # The autosave and the model selection name the models' folder in its stored form; the program writes the
    # home's own folder there, so that is laid out, and a first run without a change rewrites neither file. A
    # folder name beyond ASCII keeps the stored form, which the program reads all the same.
    models="$(cd "$work" && pwd)/MODELS"
    if printf '%s' "$models" | LC_ALL=C grep -q '^[ -~]*$'; then
        escaped=$(printf '%s' "$models" | sed 's/[\\&|]/\\&/g')
        for file in krvtech.dat techdp.dat; do
            if [ -f "$work/$file" ]; then
                LC_ALL=C sed -i "s|C:\\\\KORVANTI\\\\MODELS|$escaped|g" "$work/$file"
            fi
        done
    fi
fi
