#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the C++
# unit tests (plain and under AddressSanitizer + UndefinedBehaviorSanitizer),
# the page checks, and the end-to-end tests of the real program under Xvfb.
# The last line is the total: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
log_dir=build-logs
mkdir -p "$log_dir"

# add_counts PASSED FAILED
add_counts() { passed=$((passed + $1)); failed=$((failed + $2)); }

step() { echo; echo "== $*"; }

build() {  # build PRESET [TARGET...]
  local preset=$1; shift
  local dir
  dir=$(sed -n "/\"name\": \"$preset\"/,/binaryDir/s/.*binaryDir\": \"\${sourceDir}\/\([^\"]*\)\".*/\1/p" CMakePresets.json)
  cmake --preset "$preset" >"$log_dir/configure-$preset.log" 2>&1 || { cat "$log_dir/configure-$preset.log"; return 1; }
  if (($#)); then
    cmake --build "$dir" -j "$jobs" --target "$@"
  else
    cmake --build "$dir" -j "$jobs"
  fi
}

# run_ctest DIR LABEL [EXCLUDE]: the tests that end child processes (bounded
# waits for an error report) run one at a time after the others, so a loaded
# machine cannot starve them. EXCLUDE names further tests to leave out.
run_ctest() {
  local out="$log_dir/ctest-$2.log"
  local exclude='^ProcessEndTest\.'
  [ -n "${3:-}" ] && exclude="$exclude|$3"
  { ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 120 -E "$exclude"
    ctest --test-dir "$1" -j 1 --output-on-failure --timeout 120 -R '^ProcessEndTest\.'
  } 2>&1 | tee "$out"
  local line
  local lines line total fails
  lines=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out")
  if [ "$(wc -l <<<"$lines")" -ne 2 ]; then add_counts 0 1; return; fi
  while read -r line; do
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fails=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    add_counts $((total - fails)) "$fails"
  done <<<"$lines"
}

# The fast checks that need no build, side by side; each counts once. The
# unit tests run through ctest below, clang-tidy over every file after the
# build.
step "fast checks (native layering and format; the pages' lint, format, types and unused exports)"
check_out="$log_dir/check.log"
scripts/check.sh layers format pages 2>&1 | tee "$check_out"
check_counts=$(sed -nE 's/^checks: ([0-9]+) passed, ([0-9]+) failed.*/\1 \2/p' "$check_out")
if [ -n "$check_counts" ]; then
  read -r check_pass check_fail <<<"$check_counts"
  add_counts "$check_pass" "$check_fail"
else
  add_counts 0 1
fi

step "build (end-to-end configuration: program, unit tests, benchmarks)"
if build e2e; then
  step "clang-tidy (every file under src/, with the build's compile database)"
  if scripts/check-tidy.sh --all 2>&1 | tee "$log_dir/tidy.log"; then add_counts 1 0; else add_counts 0 1; fi

  step "C++ unit tests"
  run_ctest build-e2e unit

  step "page tests (unit tests in jsdom; built pages and the drawing engine in Chromium)"
  # vitest_counts SCRIPT: runs an npm test script and counts its tests from
  # Vitest's JSON report; a run that fails without a failed test (a broken
  # set-up, an unhandled error) counts as one failure.
  vitest_counts() {
    local name=${1//:/-}
    local report="$PWD/$log_dir/vitest-$name.json"
    rm -f "$report"
    (cd pages && npm run --silent "$1" -- --reporter=default --reporter=json \
      --outputFile.json="$report") 2>&1 | tee "$log_dir/vitest-$name.log"
    local status=${PIPESTATUS[0]}
    local counts pass fail
    counts=$(node -e 'const r = require(process.argv[1]); console.log(r.numPassedTests, r.numFailedTests)' "$report" 2>/dev/null) \
      || { add_counts 0 1; return; }
    read -r pass fail <<<"$counts"
    if [ "$status" -ne 0 ] && [ "$fail" -eq 0 ]; then fail=1; fi
    add_counts "$pass" "$fail"
  }
  vitest_counts test
  vitest_counts test:browser
  vitest_counts test:engine

  step "end-to-end tests (real program under Xvfb)"
  e2e_out="$log_dir/e2e.log"
  VELLUMIO_BINARY="$PWD/build-e2e/src/vellumio" \
    xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
    node --test --test-concurrency=1 --test-reporter=spec tests/e2e/ 2>&1 | tee "$e2e_out"
  e2e_pass=$(grep -E '^ℹ pass [0-9]+' "$e2e_out" | tail -n1 | awk '{print $3}')
  e2e_fail=$(grep -E '^ℹ fail [0-9]+' "$e2e_out" | tail -n1 | awk '{print $3}')
  if [ -z "$e2e_pass" ]; then add_counts 0 1; else add_counts "$e2e_pass" "${e2e_fail:-0}"; fi
else
  echo "build failed"
  add_counts 0 1
fi

step "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
if build asan vellumio_unit_tests vellumio_gtk_tests vellumio_release_switch_tests; then
  step "C++ unit tests under sanitizers"
  ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan asan '^(InstallTest|ConfigureTest)\.'
else
  add_counts 0 1
fi

# The sanitizer build's program boots and quits a few times, with and without
# a tray, and does one short run with drawing, settings changes, the settings
# window and a screenshot; any sanitizer report (leaks included: the program
# runs LeakSanitizer's check before its _exit) or unclean end fails. Only the
# program is added to the build above: the rest is shared with the unit tests.
step "sanitizer build boots and quits (real program under Xvfb)"
if build asan vellumio; then
  asan_e2e_out="$log_dir/e2e-asan.log"
  VELLUMIO_ASAN_BINARY="$PWD/build-asan/src/vellumio" VELLUMIO_ASAN_BOOTS=3 \
    xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
    node --test --test-concurrency=1 --test-reporter=spec tests/e2e/sanitizer_boot.test.mjs 2>&1 | tee "$asan_e2e_out"
  asan_pass=$(grep -E '^ℹ pass [0-9]+' "$asan_e2e_out" | tail -n1 | awk '{print $3}')
  asan_fail=$(grep -E '^ℹ fail [0-9]+' "$asan_e2e_out" | tail -n1 | awk '{print $3}')
  if [ -z "$asan_pass" ]; then add_counts 0 1; else add_counts "$asan_pass" "${asan_fail:-0}"; fi
else
  add_counts 0 1
fi

# Each fuzz target runs 20 s from its seeds plus what earlier runs found; one
# pass or one fail per target. A failing input is kept as build-logs/fuzz-*.
step "fuzzing (libFuzzer under AddressSanitizer + UndefinedBehaviorSanitizer)"
if build fuzz; then
  fuzz_pids=()
  fuzz_targets=(page_message settings_text settings_patch accelerator update_check)
  for target in "${fuzz_targets[@]}"; do
    dict=fuzz/json.dict
    [ "$target" = accelerator ] && dict=fuzz/accelerator.dict
    mkdir -p "build-fuzz/corpus/$target"
    build-fuzz/fuzz/fuzz_"$target" -dict="$dict" -max_total_time=20 -rss_limit_mb=2048 -timeout=5 \
      -artifact_prefix="$log_dir/fuzz-$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
      >"$log_dir/fuzz-$target.log" 2>&1 &
    fuzz_pids+=($!)
  done
  for i in "${!fuzz_targets[@]}"; do
    if wait "${fuzz_pids[$i]}"; then
      echo "fuzz_${fuzz_targets[$i]}: $(grep -E '^Done [0-9]+ runs' "$log_dir/fuzz-${fuzz_targets[$i]}.log")"
      add_counts 1 0
    else
      echo "fuzz_${fuzz_targets[$i]} FAILED:"; tail -n 60 "$log_dir/fuzz-${fuzz_targets[$i]}.log"
      add_counts 0 1
    fi
  done
else
  add_counts 0 1
fi

# A passing run checked every file with clang-tidy: scripts/check-tidy.sh
# compares with this commit when there is no upstream branch. Only a commit
# whose native sources are all committed counts.
if [ "$failed" -eq 0 ] && git diff --quiet HEAD -- src .clang-tidy 2>/dev/null &&
  [ -z "$(git ls-files --others --exclude-standard -- src)" ]; then
  git update-ref refs/vellumio/tests-passed HEAD
fi

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
