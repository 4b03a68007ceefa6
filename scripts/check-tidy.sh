#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the native sources with the
# compile database of an existing build. Every finding fails the run.
#
#   scripts/check-tidy.sh          the files under src/ changed since the last
#                                  commit known to be checked (and those
#                                  including a changed header); see below
#   scripts/check-tidy.sh --all    every file under src/
#
# The commit compared with, said in the output: the upstream branch's (what
# was pushed); else the last commit on which scripts/test.sh, the command CI
# runs, passed in this clone (it records it as refs/vellumio/tests-passed, and
# it runs this check over every file); else where HEAD left the local main.
# With none of them (a commit on main, no upstream, no passed run) every file
# is checked: comparing main with itself would check nothing.
#
# All of src/ takes several minutes of processor time (each file parses the
# GTK, WebKit and JSON headers), so scripts/check.sh checks the changed files
# and scripts/test.sh every file.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELLUMIO_BUILD_DIR:-build-e2e}
jobs=${VELLUMIO_TIDY_JOBS:-$(nproc)}

tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || {
  echo "clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) || {
  echo "run-clang-tidy is not installed (it comes with clang-tidy)" >&2
  exit 1
}
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "no compile database in $build_dir: run cmake --preset e2e and build first" >&2
  exit 1
fi

root=$PWD
files=()
if [ "${1:-}" = "--all" ]; then
  files=("^$root/src/")
else
  base=
  if upstream=$(git rev-parse --abbrev-ref --symbolic-full-name '@{upstream}' 2>/dev/null) &&
    base=$(git merge-base HEAD "$upstream" 2>/dev/null); then
    since="the upstream branch $upstream"
  elif base=$(git merge-base HEAD refs/vellumio/tests-passed 2>/dev/null); then
    since="the last commit scripts/test.sh passed"
  elif base=$(git merge-base HEAD main 2>/dev/null) && [ "$base" != "$(git rev-parse HEAD)" ]; then
    since="main"
  else
    echo "clang-tidy: no upstream branch, no commit that scripts/test.sh passed, and HEAD is at main: checking every file"
    exec "$0" --all
  fi
  echo "clang-tidy: the files changed since $since ($(git rev-parse --short "$base"))"
  declare -A chosen=()
  while IFS= read -r path; do
    [ -f "$path" ] || continue
    case $path in
      *.cpp) chosen[$path]=1 ;;
      *.hpp)
        # The sources that include the header see its findings.
        while IFS= read -r includer; do chosen[$includer]=1; done \
          < <(grep -rlF --include='*.cpp' "#include \"${path#src/}\"" src)
        ;;
    esac
  done < <({
    git diff --name-only "$base" -- src
    git ls-files --others --exclude-standard -- src
  } | sort -u)
  for path in "${!chosen[@]}"; do files+=("^$root/$path\$"); done
  if ((${#files[@]} == 0)); then
    echo "clang-tidy: no native source changed since $since"
    exit 0
  fi
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# run-clang-tidy asks for colour; the log is read as plain text.
"$runner" -clang-tidy-binary "$tidy" -p "$build_dir" -j "$jobs" -quiet "${files[@]}" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >"$log"
status=${PIPESTATUS[0]}
checked=$(grep -c "^$tidy " "$log")
if [ "$status" -ne 0 ]; then
  # The findings with their notes, without the command lines and summaries.
  grep -vE "^($tidy |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Error while processing)" "$log" >&2
  echo "clang-tidy: findings in $checked files checked" >&2
  exit 1
fi
echo "clang-tidy: $checked files, no findings"
