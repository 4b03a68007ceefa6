#!/usr/bin/env bash
# Installs what building, running and testing Vellumio needs on Debian 12 and
# is not there yet: Debian packages first, then the page packages with npm ci.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake ninja-build g++ pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libx11-dev libxrandr-dev libxext-dev libfontconfig-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libpng-dev libbrotli-dev
  libmimalloc-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 xdotool x11-utils imagemagick xcompmgr openbox trayer
  gromit-mpx libxtst-dev libxdamage-dev picom strace
  scrot x11-xserver-utils
  weston xwayland python3-dbus python3-gi
  # fuzz targets: clang's libFuzzer and sanitizer run-times; the native format and static checks
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14
  # page browser tests: the browser and fonts for CJK, Cyrillic and Arabic texts
  chromium fonts-noto-cjk fonts-noto-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "== installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Node.js 20 or newer is needed for the page build (found $(node --version))." >&2
  exit 1
fi

scripts/ensure-page-packages.sh
