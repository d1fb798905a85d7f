#!/usr/bin/env bash
# Sets up, builds and runs the program. Without a keyboard attached it talks to the simulated
# keyboard, whose memory is kept in build/bin/simulated-keyboard.bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec build/bin/zentrikctl --simulate=build/bin/simulated-keyboard.bin show "$@"
