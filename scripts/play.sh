#!/usr/bin/env bash
# Installs what playing needs (the game set of scripts/setup.sh), builds the game alone, and
# starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game
bash scripts/build.sh -DMF_BUILD_TESTS=OFF -DMF_BUILD_BENCH=OFF
exec ./build/midnight-forage "$@"
