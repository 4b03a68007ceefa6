#!/usr/bin/env bash
# Fails when a source folder includes a header from a folder above it. The
# order, lowest first, is the one docs/decisions/0011-native-layout.md gives;
# only app/ (the composition root) may reach everything.
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A rank=(
  [support]=0 [platform]=0 [http]=1 [page_assets]=2 [state]=3 [settings]=4
  [channel]=5 [error_reporting]=5 [system]=6 [screenshot]=6 [commands]=7
  [update_check]=7 [dispatch]=8 [app]=9
)
bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  from=${file%%/*}
  to=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$hit")
  if [ -z "${rank[$from]:-}" ]; then
    echo "src/$from/ has no place in the layer order: add it to $0" >&2; bad=1; continue
  fi
  [ -z "${rank[$to]:-}" ] && continue
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    echo "src/$hit: $from/ must not include from $to/ (a higher layer)" >&2; bad=1
  fi
done < <(grep -rnE '^#include "[a-z_]+/' --include='*.cpp' --include='*.hpp' . | sed 's#^\./##' | grep -v '^main\.cpp:')
exit $bad
