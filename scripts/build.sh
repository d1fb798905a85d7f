#!/usr/bin/env bash
# Configures and builds one build folder: build.sh FOLDER [CMAKE OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"
shift
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
if [ ! -f "$folder/CMakeCache.txt" ]; then
    cmake -S . -B "$folder" "${generator[@]}" "$@"
else
    cmake -S . -B "$folder" "$@" >/dev/null
fi
cmake --build "$folder" --parallel "$(nproc)"
