#!/usr/bin/env bash
# IPC round-trip benchmark under Xvfb with an e2e build (cmake --preset e2e &&
# cmake --build build-e2e); run as bench/ipc/run.sh. CALLS sets the calls per
# command (default 1000), VELLUMIO_BINARY the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
export VELLUMIO_BINARY=${VELLUMIO_BINARY:-$PWD/${BUILD_DIR:-build-e2e}/src/vellumio}
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/ipc/run.mjs
