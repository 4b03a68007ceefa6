#!/usr/bin/env bash
# Installs what is missing, builds Vellumio and starts it. Only the program's
# target is built: the unit tests and benchmarks are scripts/test.sh's to
# build (in its own build folders), so the first start does not wait for them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --target vellumio
exec ./build/src/vellumio
