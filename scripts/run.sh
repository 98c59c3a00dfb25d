#!/usr/bin/env bash
# Installs what is needed, builds, writes the delivered database into the data folder when it is missing,
# and starts the bell program. Extra arguments go to tanvolet (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
./build/tanvolet --create-database "$@"
exec ./build/tanvolet "$@"
