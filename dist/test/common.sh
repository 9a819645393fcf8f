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

# check_manual_page FILE: man renders FILE (plain or gzip) without a warning, with the sections
# of every page of a program (and FILES for seminar(1), which writes one).
check_manual_page() {
  local rendered warnings heading
  local -a headings=(NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' 'SEE ALSO')
  need man man-db
  [[ ${1##*/} == seminar.1* ]] && headings+=(FILES)
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $1: $warnings"
  rendered=$(MANWIDTH=80 man -P cat -l "$1" 2>&1) || fail "man -l $1: $rendered"
  for heading in "${headings[@]}"; do
    grep -qx "$heading" <<<"$rendered" || fail "the manual page $1 has no section $heading"
  done
}

# check_static PROGRAM: PROGRAM needs no dynamic loader and no shared library.
check_static() {
  if readelf --program-headers --wide "$1" | grep -E ' (INTERP|DYNAMIC) '; then
    fail "${1##*/} is linked dynamically"
  fi
}

# check_lecturer_programs BIN REPORT WORK [EMULATOR...]: the lecturer's programs as a lecturer
# runs them from BIN, where they are installed (under EMULATOR), in the scratch folder WORK:
# each answers --help with its usage and 0; seminar-check finds REPORT, which the installed
# seminar wrote, genuine; seminar-class gives a class of two their seeds (each the first 8
# bytes of HMAC-SHA-256 as openssl computes it, the first the one of the lecturer's tests),
# links and a sheet with one QR code each; and seminar-check with that class list names the
# report of the first student's seed (seeded_seminar's) as that student's.
check_lecturer_programs() {
  local bin=$1 report=$2 work=$3 program output status id seed expected
  shift 3
  local -a emulator=("$@")
  need openssl openssl
  [ -x "${SEEDED_SEMINAR-}" ] || fail "SEEDED_SEMINAR must name the dist build's seeded_seminar; ctest sets it"
  for program in seminar-check seminar-class; do
    [ -x "$bin/$program" ] || fail "no $program in $bin"
    output=$("${emulator[@]}" "$bin/$program" --help) || fail "$program --help ended with $?"
    [[ $(tail -n 1 <<<"$output") == "usage: $program "* ]] ||
      fail "$program --help does not end with its usage: $(tail -n 1 <<<"$output")"
  done

  output=$("${emulator[@]}" "$bin/seminar-check" "$report") || fail "seminar-check ended with $?: $output"
  [ "$output" = "$report: genuine" ] || fail "seminar-check says: $output"

  mkdir -p "$work"
  printf 'id,name\ns0001,"Lovelace, Ada"\ns0002,Émilie du Châtelet\n' > "$work/class.csv"
  printf 'correct horse battery staple\n' > "$work/course.secret"
  local -a class=(--course "Orbits 2027" --secret-file "$work/course.secret")
  (cd "$work" && "${emulator[@]}" "$bin/seminar-class" "${class[@]}" --base https://example.org/seminar/ \
    --sheet sheet.html class.csv > links.csv) || fail "seminar-class ended with $?"
  expected='id,name,seed,link'
  while IFS=, read -r id name; do
    seed=$(printf 'Orbits 2027\n%s' "$id" | openssl dgst -sha256 -hmac 'correct horse battery staple' |
      sed 's/.*= //' | cut -c 1-16)
    printf -v seed '%u' "$((16#$seed))"
    expected+=$'\n'"$id,$name,$seed,https://example.org/seminar/?seed=$seed"
    grep -qF "https://example.org/seminar/?seed=$seed" "$work/sheet.html" || fail "the sheet has no link for $id"
  done < <(tail -n +2 "$work/class.csv")
  [ "$(cat "$work/links.csv")" = "$expected" ] || fail "seminar-class wrote:
$(cat "$work/links.csv")
and openssl's seeds give:
$expected"
  grep -q '^s0001,"Lovelace, Ada",1823594395325645957,' "$work/links.csv" ||
    fail "the seed of s0001 is not the lecturer's tests' 1823594395325645957"
  [ "$(grep -c '<svg ' "$work/sheet.html")" -eq 2 ] || fail "the sheet does not hold one QR code per student"

  mkdir "$work/student"
  (cd "$work/student" && "$SEEDED_SEMINAR" 1823594395325645957)
  status=0
  output=$(cd "$work" && "${emulator[@]}" "$bin/seminar-check" "${class[@]}" --class class.csv \
    student/lect0101.txt) || status=$?
  if [ "$status" -ne 0 ] ||
    [ "$output" != 'student/lect0101.txt: genuine, seed 1823594395325645957: s0001, Lovelace, Ada' ]; then
    fail "seminar-check with the class list ended with $status and says: $output"
  fi
}
