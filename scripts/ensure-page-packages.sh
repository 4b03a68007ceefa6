#!/usr/bin/env bash
# Runs `npm ci` in pages/ only when package-lock.json changed since the last
# install (a hash stamp, so a fresh build folder does not reinstall).
set -euo pipefail
cd "$(dirname "$0")/../pages"
stamp=node_modules/.vellumio-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  echo "== installing page packages (npm ci)"
  npm ci --no-audit --no-fund
  echo "$want" > "$stamp"
fi
