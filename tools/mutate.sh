#!/usr/bin/env bash
# Plants the faults of tools/mutations.tsv one at a time in a scratch copy of the working tree,
# rebuilds what each fault touches, runs the suite that should catch it, and reports every fault
# that survived (its suite still passed). Exits 1 when one survived or could not be planted.
# Run by hand, not in CI: about a minute per fault.
#   tools/mutate.sh [NAME_REGEX]      only the faults whose name matches
#
# A table line (tab-separated): name, file, the text to find (it must occur on exactly one line of the
# file), the text that replaces it, and the suite: BUILD:CTEST_NAME[:GTEST_FILTER], BUILD being native,
# windows or windows32 (under 32-bit Wine; where that runs only under qemu-i386, only a one_thread test
# can be a windows32 suite). Lines with the same name make one fault that changes several lines.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
table=$repo/tools/mutations.tsv
only=${1:-}
work=${QUILLMERE_BUILD:-$repo/build}/mutate
src=$work/src

# The copy takes only the files that differ, with fresh times, so that its builds stay incremental
# from one run to the next, also after a run that was interrupted with a fault planted.
mkdir -p "$src"
find "$src" -name '*.unplanted' -delete
(cd "$repo" && git ls-files -co --exclude-standard) | while read -r file; do
  [ -f "$repo/$file" ] || continue
  if ! cmp -s "$repo/$file" "$src/$file"; then
    mkdir -p "$(dirname "$src/$file")"
    cp "$repo/$file" "$src/$file"
  fi
done
# Files gone from the working tree go from the copy too: a stale header would shadow the one that
# replaced it elsewhere.
(cd "$repo" && git ls-files -co --exclude-standard | sort) >"$work/wanted.txt"
(cd "$src" && find . -type f | sed 's|^\./||' | sort) | comm -23 - "$work/wanted.txt" |
  (cd "$src" && xargs -r -d '\n' rm -f --)

export QUILLMERE_BUILD=$work/out
source "$src/tools/env.sh"
"$root/tools/setup.sh" "$build"

# The suites of the chosen faults.
suites=$(awk -F'\t' -v only="$only" 'NF >= 5 && $1 !~ /^#/ && (only == "" || $1 ~ only) { print $5 }' \
  "$table" | sort -u)
builds=$(cut -d: -f1 <<<"$suites" | sort -u)
for kind in $builds; do
  case $kind in
    native) build_tree native -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON >/dev/null ;;
    # The tests against the stand-in of the other bitness take it from the working tree's own build.
    windows) build_tree windows -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_OTHER_BITNESS_BUILD="$work/../windows32" \
      >/dev/null ;;
    windows32) build_tree windows32 -DCMAKE_BUILD_TYPE=Release >/dev/null ;;
    *) echo "mutate: unknown build '$kind' in $table" >&2; exit 2 ;;
  esac
done
if grep -q '^windows' <<<"$suites"; then
  start_display
  # The 64-bit stand-in where its build is made, else the 32-bit one: the only one built.
  if grep -qx windows <<<"$builds"; then "$root/tools/register-standin.sh" windows
  else "$root/tools/register-standin.sh" windows32; fi
fi

# Runs one suite; its output goes to $log.
run_suite() {
  local kind ctestName filter
  IFS=: read -r kind ctestName filter <<<"$1"
  GTEST_FILTER=${filter:-*} ctest --test-dir "$build/$kind" -R "^${ctestName}\$" --output-on-failure \
    --timeout 600 >"$log" 2>&1
}

log=$work/last.log
# A fault only counts as caught by a suite that passes without it.
for suite in $suites; do
  if ! run_suite "$suite"; then
    echo "mutate: $suite fails without any planted fault; its output is in $log" >&2
    exit 2
  fi
done

# Plants one line of a fault into the copy: the first line of the file that holds the text.
plant() {
  local file=$1 find=$2 replace=$3 target=$src/$1
  [ "$(grep -cF -- "$find" "$target" || true)" = 1 ] || return 1
  [ -f "$target.unplanted" ] || cp -p "$target" "$target.unplanted"
  FIND=$find REPLACE=$replace awk '{
      at = index($0, ENVIRON["FIND"])
      if (at) $0 = substr($0, 1, at - 1) ENVIRON["REPLACE"] substr($0, at + length(ENVIRON["FIND"]))
      print
    }' "$target" >"$target.planted"
  mv "$target.planted" "$target"
}

# Table lines that share a name are planted together, as one fault.
names=$(awk -F'\t' -v only="$only" 'NF >= 5 && $1 !~ /^#/ && (only == "" || $1 ~ only) && !seen[$1]++ {
  print $1 }' "$table")
survived=() broken=()
for name in $names; do
  files=() suite='' planted=1
  while IFS=$'\037' read -r lineName file find replace lineSuite; do
    [ "$lineName" = "$name" ] || continue
    suite=${suite:-$lineSuite}
    files+=("$file")
    if ! plant "$file" "$find" "$replace"; then
      echo "CANNOT PLANT  $name: '$find' is not on exactly one line of $file"
      planted=0
    fi
  done < <(tr '\t' '\037' <"$table")  # a tab would run empty fields together
  kind=${suite%%:*}
  if ((!planted)); then
    broken+=("$name")
  elif ! cmake --build "$build/$kind" >"$log" 2>&1; then
    echo "CANNOT BUILD  $name (the build's output is kept in $log.$name)"
    cp "$log" "$log.$name"
    broken+=("$name")
  elif run_suite "$suite"; then
    echo "SURVIVED      $name ($suite)"
    survived+=("$name")
  else
    echo "caught        $name ($suite)"
  fi
  # With a fresh time, so that the next build compiles the restored files again.
  for file in $(printf '%s\n' "${files[@]}" | sort -u); do
    [ -f "$src/$file.unplanted" ] && mv "$src/$file.unplanted" "$src/$file" && touch "$src/$file"
  done
done

if ((${#survived[@]} + ${#broken[@]})); then
  echo "mutate: ${#survived[@]} survived, ${#broken[@]} could not be planted or built" >&2
  exit 1
fi
echo "mutate: every fault was caught"
