#!/usr/bin/env bash
# Installs what is missing, builds Vellumio and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build
exec ./build/src/vellumio
