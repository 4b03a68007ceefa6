#!/usr/bin/env bash
# Configures the project with a pkg-config search path that holds every
# module of this machine except the tray library's, and expects the
# configure step to stop with a message that names the library.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pc"
IFS=: read -ra folders <<<"$(pkg-config --variable pc_path pkg-config)"
for folder in "${folders[@]}"; do
  for module in "$folder"/*.pc; do
    [ -e "$module" ] || continue
    name=$(basename "$module")
    case $name in ayatana-appindicator*) continue ;; esac
    [ -e "$work/pc/$name" ] || ln -s "$module" "$work/pc/$name"
  done
done
if PKG_CONFIG_LIBDIR="$work/pc" PKG_CONFIG_PATH='' cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DVELLUMIO_BUILD_TESTS=OFF -DVELLUMIO_BUILD_BENCH=OFF >"$work/out" 2>&1; then
  echo "configuring without libayatana-appindicator3 succeeded:" >&2
  cat "$work/out" >&2
  exit 1
fi
if ! grep -q "Vellumio needs the tray library libayatana-appindicator3" "$work/out"; then
  echo "configuring failed, but not for the tray library:" >&2
  cat "$work/out" >&2
  exit 1
fi
