# shellcheck shell=bash
# The install tests' shared part, sourced by each (dist/CMakeLists.txt sets the environment):
# SEMINAR_DIST_DIR the release's files, SEMINAR_VERSION, SEMINAR_REPORTS the native reports of
# seeded_seminar (seed-N.txt), SEMINAR_SOURCE_DIR, SEMINAR_TEST_WORK a scratch folder.
set -euo pipefail
export LC_ALL=C
for variable in SEMINAR_DIST_DIR SEMINAR_VERSION SEMINAR_REPORTS SEMINAR_SOURCE_DIR SEMINAR_TEST_WORK; do
  if [ -z "${!variable-}" ]; then
    echo "$variable must be set; ctest sets it" >&2
    exit 2
  fi
done
# shellcheck disable=SC2034 # for the tests that source this file
dist=$SEMINAR_DIST_DIR version=$SEMINAR_VERSION

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# need PROGRAM PACKAGE: fails unless PROGRAM is on the PATH (tools/install-deps dist installs
# PACKAGE); a test never passes by leaving its step out.
need() {
  command -v "$1" >/dev/null || fail "$1 is missing: run tools/install-deps dist (Debian package $2)"
}

# scratch NAME: a new empty folder for this test, on standard output.
scratch() {
  local folder=$SEMINAR_TEST_WORK/$1
  rm -rf "$folder"
  mkdir -p "$folder"
  printf '%s\n' "$folder"
}

# check_report FILE: FILE is a whole report: 263 lines of printable 7-bit text, each ended by
# CR LF, the first the seminar's heading, and its last 50 lines, section 4, those of every
# report (the native report of seed 0).
check_report() {
  local file=$1 reference=$SEMINAR_REPORTS/seed-0.txt lines
  [ -f "$file" ] || fail "no report: $file is missing"
  lines=$(tr -cd '\n' < "$file" | wc -c)
  [ "$lines" -eq 263 ] || fail "$file has $lines lines, a whole report 263"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$file does not end with CR LF"
  if LC_ALL=C grep -q -v $'\r$' "$file"; then
    fail "$file has a line without CR LF: $(LC_ALL=C grep -n -m 1 -v $'\r$' "$file")"
  fi
  if tr -d '\r\n' < "$file" | LC_ALL=C grep -q '[^ -~]'; then
    fail "$file holds a byte that is not printable 7-bit text"
  fi
  [ "$(head -n 1 "$file")" = $'  Seminar 1. Elliptic orbit\r' ] ||
    fail "$file does not begin with the seminar's heading: $(head -n 1 "$file")"
  cmp -s <(tail -n 50 "$file") <(tail -n 50 "$reference") ||
    fail "section 4 of $file is not every report's:
$(diff <(tail -n 50 "$reference") <(tail -n 50 "$file") | head -n 20)"
}

# check_manual_page FILE: man renders FILE (plain or gzip) without a warning, with its sections.
check_manual_page() {
  local rendered warnings
  need man man-db
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $1: $warnings"
  rendered=$(MANWIDTH=80 man -P cat -l "$1" 2>&1) || fail "man -l $1: $rendered"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' FILES 'SEE ALSO'; do
    grep -qx "$section" <<<"$rendered" || fail "the manual page $1 has no section $section"
  done
}
