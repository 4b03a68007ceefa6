#!/usr/bin/env bash
# Fails when a native source file differs from what clang-format makes of it
# (the rules are in .clang-format). `scripts/check-format.sh --fix` formats
# the files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' \
  'bench/*.cpp' 'bench/*.hpp' 'fuzz/*.cpp' 'fuzz/*.hpp' 'tools/*.cpp' 'tools/*.hpp')
if [ "${1:-}" = "--fix" ]; then
  exec "$formatter" -i --style=file "${files[@]}"
fi
"$formatter" --dry-run -Werror --style=file "${files[@]}"
