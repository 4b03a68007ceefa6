#!/usr/bin/env bash
# Screenshot benchmark: for 1920x1080 and 3840x2160, an Xvfb screen showing
# a desktop-like picture (gradient, text, a photo-like window), then the
# bench program on it. Build first (cmake --preset e2e && cmake --build
# build-e2e); run as bench/screenshot/run.sh [rounds] [other build folder]...:
# the other builds' benchmarks run on the same screens in turn, so their
# lines can be set beside these on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-e2e}
rounds=${1:-9}
others=("${@:2}")
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

for size in 1920x1080 3840x2160; do
  w=${size%x*}; h=${size#*x}
  # -noreset: the root background stays when the painting client leaves.
  # setsid: a desktop's X server runs in a session of its own, and the
  # scheduler shares a busy machine out per session first; in ours it would
  # take its share of the capture from the benchmark's.
  setsid Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  convert -size "${w}x${h}" gradient:'#1d3557-#a8dadc' \
    \( -size "$((w / 3))x$((h / 3))" plasma:fractal -seed 7 \) -geometry "+$((w / 10))+$((h / 8))" -composite \
    -fill white -pointsize $((h / 40)) \
    -annotate "+$((w / 2))+$((h / 4))" 'Quarterly figures, draft 3' \
    -annotate "+$((w / 2))+$((h / 3))" 'Revenue 12.4 Mio  Costs 9.1 Mio  Margin 26 %' \
    -fill '#f1faee' -draw "rectangle $((w / 2)),$((h / 2)) $((w * 9 / 10)),$((h * 8 / 10))" \
    "$work/desk.png"
  # display answers 1 here even when the root shows the picture.
  display -window root "$work/desk.png" || true
  for dir in "$build" "${others[@]}"; do
    [ ${#others[@]} -gt 0 ] && echo "== $dir"
    "$dir/bench/vellumio_bench_screenshot" "$rounds"
  done
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
  xvfb=
  : >"$work/display"
done
