#!/usr/bin/env bash
# The fast checks alone, for before a commit: native folder layering, native
# format, clang-tidy over the native files changed since the last checked
# commit (scripts/check-tidy.sh says which), the pages' lint (ESLint), import
# graph (no circles, no import from a higher layer), format (Prettier), types
# and unused exports (Knip), and the native unit tests of an existing build
# (built first when out of date).
#
#   scripts/check.sh [layers|format|tidy|lint|imports|prettier|types|exports|pages|unit]...
#
# Without arguments every check runs; with names, only those (`pages` is lint,
# imports, prettier, types and exports). The checks run side by side, each into its own log;
# each one's result and time is printed as it is known, then the logs of the
# failing ones. The last line counts them: "checks: N passed, N failed"; the
# exit status is 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELLUMIO_BUILD_DIR:-build-e2e}
export VELLUMIO_BUILD_DIR=$build_dir

# The unit tests in this many processes at once. The tests that end child
# processes (their waits for an error report are bounded) run alone after the
# others, so the rest of the checks cannot starve them.
unit_shards=${VELLUMIO_UNIT_SHARDS:-4}
unit_alone='ProcessEndTest.*'

run_unit() {
  if [ ! -d "$build_dir" ]; then
    echo "no build in $build_dir: run cmake --preset e2e first"
    return 1
  fi
  cmake --build "$build_dir" -j 4 --target vellumio_unit_tests || return 1
  local binary=$build_dir/tests/vellumio_unit_tests shard pids=() status=0
  for ((shard = 0; shard < unit_shards; shard++)); do
    GTEST_TOTAL_SHARDS=$unit_shards GTEST_SHARD_INDEX=$shard \
      "$binary" --gtest_brief=1 --gtest_filter="-$unit_alone" >"$log_dir/unit-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < unit_shards; shard++)); do
    wait "${pids[$shard]}" || { status=1; cat "$log_dir/unit-$shard.log"; }
  done
  "$binary" --gtest_brief=1 --gtest_filter="$unit_alone" || status=1
  return "$status"
}

# The page checks keep what they learnt about unchanged files between runs
# (content-keyed; the rules here look at one file at a time).
cache=node_modules/.cache/vellumio-check

run_check() {
  case $1 in
    layers) scripts/check-native-layers.sh ;;
    format) scripts/check-format.sh ;;
    tidy) scripts/check-tidy.sh ;;
    lint) (cd pages && npx --no-install eslint --cache --cache-strategy content --cache-location "$cache/eslint" .) ;;
    # The graph as a whole, which ESLint's one file at a time cannot see.
    imports) (cd pages && node scripts/check-imports.mjs) ;;
    prettier) (cd pages && npx --no-install prettier --check --cache --cache-strategy content --cache-location "$cache/prettier" .) ;;
    types)
      (cd pages && npx --no-install tsc --noEmit -p tsconfig.tests.json \
        --incremental --tsBuildInfoFile "$cache/tsc-tests.tsbuildinfo")
      ;;
    # An export nothing imports (pages/knip.jsonc says which modules are
    # surfaces of their own).
    exports)
      (cd pages && npx --no-install knip --include exports,types,nsExports,nsTypes --no-progress)
      ;;
    unit) run_unit ;;
  esac
}

known=(layers format tidy lint imports prettier types exports unit)
checks=()
(($#)) || set -- "${known[@]}"
for name in "$@"; do
  case $name in
    pages) checks+=(lint imports prettier types exports) ;;
    layers | format | tidy | lint | imports | prettier | types | exports | unit) checks+=("$name") ;;
    *)
      echo "unknown check: $name (${known[*]} pages)" >&2
      exit 1
      ;;
  esac
done

log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT

# ESLint, the import graph, the type check and the export check read the
# generated contract: written once, first.
for check in "${checks[@]}"; do
  if [[ $check == lint || $check == imports || $check == types || $check == exports ]]; then
    (cd pages && npm run --silent contract) >"$log_dir/contract.log" 2>&1 || {
      echo "the pages' contract could not be written:" >&2
      cat "$log_dir/contract.log" >&2
      echo "checks: 0 passed, ${#checks[@]} failed"
      exit 1
    }
    break
  fi
done

started=$SECONDS
declare -A check_of=()
for check in "${checks[@]}"; do
  (
    begun=$SECONDS
    run_check "$check" >"$log_dir/$check.log" 2>&1
    status=$?
    echo "$((SECONDS - begun))" >"$log_dir/$check.seconds"
    exit "$status"
  ) &
  check_of[$!]=$check
done

failed=()
passed=0
for ((left = ${#checks[@]}; left > 0; left--)); do
  finished=
  wait -n -p finished
  status=$?
  check=${check_of[$finished]}
  seconds=$(cat "$log_dir/$check.seconds" 2>/dev/null || echo "?")
  if ((status == 0)); then
    printf '  ok    %-9s %3s s\n' "$check" "$seconds"
    passed=$((passed + 1))
  else
    printf '  FAIL  %-9s %3s s\n' "$check" "$seconds"
    failed+=("$check")
  fi
done

for check in "${failed[@]}"; do
  echo
  echo "== $check failed:"
  cat "$log_dir/$check.log"
done
echo "checks: $passed passed, ${#failed[@]} failed ($((SECONDS - started)) s)"
((${#failed[@]} == 0))
