#!/usr/bin/env bash
# Runs quillmere-find over a small fixed tree and compares its output byte for byte.
#   quillmere-find-test.sh PROGRAM [RUNNER]     (RUNNER: cmake/wine-run.sh for the Windows build)
# QUILLMERE_VERSION is the project's version number, which --version must print.
set -euo pipefail
program=$1
runner=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Nested folders, so the walk's order is fixed: d1/acqus, then d1/d2/acqus, then d1/d2/d3/acqus.
mkdir -p "$work/d1/d2/d3"
printf '##$CMT1= <K\xc3\xa4se>\r\n##$CMT2= <>\r\n##$CMT3= <Plate 7>\r\n##$AQ_DATE= <2019-05-14T10:11>\r\n##$POLARI= 1\r\n' \
  | iconv -f UTF-8 -t WINDOWS-1252 >"$work/d1/acqus"
# UTF-16 little-endian with a lone surrogate in the comment: printed as U+FFFD.
printf '\xff\xfe#\0#\0$\0C\0M\0T\0001\0=\0 \0<\0\x00\xd8>\0\r\0\n\0#\0#\0$\0P\0O\0L\0A\0R\0I\0=\0 \0000\0' \
  >"$work/d1/d2/acqus"
printf '##$CMT2= <only a second comment>\r\n##$POLARI= q\r\n' >"$work/d1/d2/d3/acqus"

if [ -n "$runner" ]; then
  # Wine sees the Unix root as drive Z: with backslashes.
  start="Z:${work//\//\\}"
  sep='\'
else
  start=$work
  sep=/
fi
header=$'Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n'
failures=0

check() {  # name expected-status expected-stdout stderr-pattern args...
  local name=$1 status=$2 expected=$3 pattern=$4
  shift 4
  local got=0
  $runner "$program" "$@" >"$work/out" 2>"$work/err" || got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"; failures=$((failures + 1))
  elif ! cmp -s "$work/out" <(printf '%s' "$expected"); then
    echo "FAIL $name: standard output differs"; od -c "$work/out" | head -20; failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! LC_ALL=C grep -qF -- "$pattern" "$work/err"; then
    echo "FAIL $name: standard error lacks '$pattern'"; cat "$work/err"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

row1="$start${sep}d1${sep}acqus"$'\tK\xc3\xa4se | Plate 7\t2019-05-14\tpositive\r\n'
row2="$start${sep}d1${sep}d2${sep}acqus"$'\t\xef\xbf\xbd\t\tnegative\r\n'
check one-hit 0 "$header$row1" "" "$start" $'k\xc3\x84SE'
check two-hits 0 "$header$row1$row2" "" "$start" '##$cmt1= <'
# The third file matches too, and its polarity cannot be read: rows so far, then the failing file's
# path and the message, which stays as the window shows it.
row3="$start${sep}d1${sep}d2${sep}d3${sep}acqus"$'\t | only a second comment\t\r\n'
check polarity-failure 1 "$header$row1$row2$row3" \
  "$start${sep}d1${sep}d2${sep}d3${sep}acqus: 'q' ist kein gültiger Integerwert" "$start" '##$POLARI'
check missing-folder 1 "$header" "Cannot list the folder '$start${sep}gone': " "$start${sep}gone" x
check no-hits 0 "$header" "" "$start" "nowhere at all"
check usage 2 "" "usage: quillmere-find START_DIR SEARCH_TEXT" only-one-argument
check empty-start 2 "" "usage: quillmere-find START_DIR SEARCH_TEXT" "" x
# One line in the platform's text form: CR LF on Windows.
eol=$'\n'; [ -n "$runner" ] && eol=$'\r\n'
check version 0 "quillmere-find $QUILLMERE_VERSION$eol" "" --version

# Lost output is a failure, not a success.
got=0
$runner "$program" "$start" $'k\xc3\x84SE' >/dev/full 2>"$work/err" || got=$?
if [ "$got" = 1 ] && grep -qF "cannot write" "$work/err"; then
  echo "ok   full-output"
else
  echo "FAIL full-output: exit status $got"; cat "$work/err"; failures=$((failures + 1))
fi

# A reader that closes the pipe early has what it wanted: the program ends without a message, killed
# by SIGPIPE as grep is (status 141) where that signal ends programs, else with status 1. The output is
# far larger than the pipe's buffer and the program's own, so writes come after the reader has gone.
mkdir -p "$work/pipe"
long=$(printf '%02000d' 0)
for i in $(seq 150); do
  mkdir "$work/pipe/$i"
  printf '##$CMT1= <%s>\r\n##$POLARI= 1\r\n' "$long" >"$work/pipe/$i/acqus"
done
closed_pipe() {  # name expected-status [wrapper...]
  local name=$1 status=$2
  shift 2
  local statuses
  set +e
  "$@" $runner "$program" "$start${sep}pipe" polari 2>"$work/err" | head -1 >/dev/null
  statuses=("${PIPESTATUS[@]}")
  set -e
  if [ "${statuses[0]}" = "$status" ] && [ ! -s "$work/err" ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: exit status ${statuses[0]}, expected $status without a message"; cat "$work/err"
    failures=$((failures + 1))
  fi
}
if [ -n "$runner" ]; then
  closed_pipe closed-pipe 1
else
  closed_pipe closed-pipe 141
  closed_pipe closed-pipe-sigpipe-ignored 1 bash -c 'trap "" PIPE; exec "$@"' ignoring
fi

# A value with a tab or a line break is one quoted cell, as spreadsheets copy it, so it forges no row:
# the comment below would otherwise read as a row of its own, and the polarity's raw two characters end
# in the line's CR. Python's reader of the spreadsheets' tab-separated form reads it back.
mkdir -p "$work/forge"
printf '##$CMT1= <first\r\n/forged/row\tc\td\tpositive\r\nend>\r\n##$AQ_DATE= <2024-01-02T03:04>\r\n##$POLARI= 2\r\n' \
  >"$work/forge/acqus"
forged=$'first\r\n/forged/row\tc\td\tpositive\r\nend'
check forged-row 0 "$header$start${sep}forge${sep}acqus"$'\t"'"$forged"$'"\t2024-01-02\t"2\r"\r\n' "" \
  "$start${sep}forge" polari

# Reads the last output as a spreadsheet reads tab-separated text and compares it with the header and
# the rows given, their cells separated by --row.
check_cells() {  # name cells...
  local name=$1
  shift
  if python3 - "$work/out" "$@" <<'EOF'; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
import csv, sys
path, *cells = sys.argv[1:]
expected = [["Filename", "Comments 1-3", "AcquDate", "Polarity", ""]]
for cell in cells:
    if cell == "--row":
        expected.append([])
    else:
        expected[-1].append(cell)
with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
    got = list(csv.reader(f, dialect="excel-tab"))
if got != expected:
    print("read", got, "\nexpected", expected)
    sys.exit(1)
EOF
}
check_cells forged-row-cells --row "$start${sep}forge${sep}acqus" "$forged" 2024-01-02 $'2\r'

# A load failure names its file too.
mkdir -p "$work/bad/d1/d2"
printf '##$POLARI= 1\r\n' >"$work/bad/d1/acqus"
printf '\xef\xbb\xbf\xff' >"$work/bad/d1/d2/acqus"
bad1="$start${sep}bad${sep}d1${sep}acqus"
bad2="$start${sep}bad${sep}d1${sep}d2${sep}acqus"
check load-failure 1 "$header$bad1"$'\t\t\tpositive\r\n' \
  "$bad2: Keine Zuordnung für Unicode-Zeichen in der Multibyte-Zielcodeseite vorhanden" "$start${sep}bad" '##$'

if [ -n "$runner" ]; then
  # A file larger than the memory (sparse, so the disk holds none of it); the sanitizers of the native
  # test build end the process on such an allocation instead of throwing, so it runs here only.
  mkdir -p "$work/huge"
  truncate -s 8T "$work/huge/acqus"
  check huge-file 1 "$header" "$start${sep}huge${sep}acqus: Not enough memory to read the file $start${sep}huge${sep}acqus" \
    "$start${sep}huge" x
else
  # POSIX names are bytes: one that is not UTF-8 is printed as it stands, so it can be opened.
  mkdir -p "$work/raw/caf"$'\xe9'
  printf '##$POLARI= 0\r\n' >"$work/raw/caf"$'\xe9'"/acqus"
  check raw-name 0 "$header$start/raw/caf"$'\xe9/acqus\t\t\tnegative\r\n' "" "$start/raw" polari
  # Messages name such folders and files by their bytes too, not by a U+FFFD in their place.
  check raw-name-missing-folder 1 "$header" "Cannot list the folder '$start/raw/"$'\xff'"-missing': " \
    "$start/raw/"$'\xff-missing' x
  mkdir -p "$work/rawbad/caf"$'\xe9'
  ln -s nowhere "$work/rawbad/caf"$'\xe9'"/acqus"
  rawbad="$start/rawbad/caf"$'\xe9'"/acqus"
  check raw-name-load-failure 1 "$header" "$rawbad: Datei $rawbad kann nicht geöffnet werden. " "$start/rawbad" x

  # A name with a tab or a line feed is quoted like any other field, its bytes kept as they are.
  tabbed=$'tab\there "caf\xe9"'
  fed=$'line\nfeed'
  mkdir -p "$work/names/$tabbed/$fed"
  printf '##$POLARI= 0\r\n' >"$work/names/$tabbed/acqus"
  printf '##$POLARI= 1\r\n' >"$work/names/$tabbed/$fed/acqus"
  check tab-and-line-feed-names 0 "$header\"$start/names/"$'tab\there ""caf\xe9""/acqus"\t\t\tnegative\r\n'\
"\"$start/names/"$'tab\there ""caf\xe9""/line\nfeed/acqus"\t\t\tpositive\r\n' "" "$start/names" polari
  check_cells tab-and-line-feed-name-cells --row "$start/names/$tabbed/acqus" "" "" negative \
    --row "$start/names/$tabbed/$fed/acqus" "" "" positive

  # A folder without access contributes nothing; the rest is searched. Root may list anything, so
  # on a machine that runs the tests as root the search runs as an unprivileged user.
  mkdir -p "$work/locked/open" "$work/locked/closed"
  printf '##$POLARI= 1\r\n' >"$work/locked/open/acqus"
  printf '##$POLARI= 1\r\n' >"$work/locked/closed/acqus"
  chmod 755 "$work"
  chmod 000 "$work/locked/closed"
  if [ "$(id -u)" = 0 ]; then runner="setpriv --reuid=nobody --regid=nogroup --clear-groups"; fi
  check access-denied 0 "$header$start/locked/open/acqus"$'\t\t\tpositive\r\n' "" "$start/locked" polari

  # Threads that cannot be started (a limit on processes, as a container's) only mean less listing
  # and reading ahead: the search runs, on its own thread alone if need be. A chain of 40 folders, so
  # that the walk's listing threads and then the readers each meet the limit (the process and three
  # threads) when they start.
  folder=$work/few expected=$header
  for i in $(seq 40); do
    folder=$folder/d
    mkdir -p "$folder"
    printf '##$POLARI= %d\r\n' $((i % 2)) >"$folder/acqus"
    expected+="${folder/#$work/$start}/acqus"$'\t\t\t'"$( ((i % 2)) && echo positive || echo negative)"$'\r\n'
  done
  # The limit counts every process and thread of the user on the machine, so as root the search runs
  # as a user that has none: nobody may have some of its own (a daemon's, another test's), which would
  # leave the search no thread and its leak checker no room to end (seen: exit 1).
  if [ "$(id -u)" = 0 ]; then
    uid=$((61000 + $$ % 3000))
    while pgrep -U "$uid" >/dev/null; do uid=$((uid + 1)); done
    runner="setpriv --reuid=$uid --regid=nogroup --clear-groups"
  fi
  runner="$runner prlimit --nproc=4"
  check few-threads 0 "$expected" "" "$start/few" polari
  runner=

  # A limit on open files fails no search that one thread would finish: descriptors the listing
  # threads or the readers hold only mean less listing and reading ahead. Sixteen folders with a
  # subfolder each, and a chain of 60 folders, every one with a hit. Where the threads run (two
  # processors or more, or a slow disk) they meet the limit; the core's tests meet it on every machine.
  mkdir -p "$work/open"
  for i in $(seq -w 16); do
    mkdir -p "$work/open/a$i/b"
    printf '##$POLARI= 1\r\n' >"$work/open/a$i/acqus"
  done
  folder=$work/open/chain
  for i in $(seq 60); do
    folder=$folder/c
    mkdir -p "$folder"
    printf '##$POLARI= 0\r\n' >"$folder/acqus"
  done
  unlimited=$("$program" "$start/open" polari; printf x)
  unlimited=${unlimited%x}
  [ "$(grep -c acqus <<<"$unlimited")" = 76 ] || { echo "FAIL open-file-limit: $(grep -c acqus <<<"$unlimited") rows without a limit"; failures=$((failures + 1)); }
  # Under so few descriptors the sanitizers' check of dynamic types misreports objects as of no type
  # (std::thread's state, the exceptions; in every build of the search): no fault of the search.
  printf 'vptr:*\n' >"$work/ubsan-suppressions"
  for limit in 6 8 12; do
    runner="env UBSAN_OPTIONS=suppressions=$work/ubsan-suppressions prlimit --nofile=$limit"
    check "open-file-limit-$limit" 0 "$unlimited" "" "$start/open" polari
  done
  runner=
fi

exit $((failures > 0))
