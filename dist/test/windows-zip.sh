#!/usr/bin/env bash
# The Windows zip as a student unpacks and starts it: into a folder with spaces in its name,
# seminar.exe run there under Wine (a prefix of this test's own) writes a whole report beside
# it, genuine by the release's seminar-check for Linux (the x86-64 archive's); the zip holds seminar.exe, README.txt and LICENSE.txt, the texts with Windows line ends,
# and the PE header's time stamp is the commit's.
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
need unzip unzip
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  fail "Wine is missing: run tools/install-deps dist (Debian package wine64)"
fi
archive=$dist/seminar-$version-windows-x64.zip
[ -f "$archive" ] || fail "no zip $archive"

names=$(unzip -Z1 "$archive" | sort)
[ "$names" = "$(printf '%s\n' LICENSE.txt README.txt seminar.exe)" ] ||
  fail "the zip should hold LICENSE.txt, README.txt and seminar.exe, it holds: $names"

work=$(scratch windows-zip)
folder="$work/Seminar files/my seminar"
mkdir -p "$folder"
unzip -q "$archive" -d "$folder"
for text in README.txt LICENSE.txt; do
  if LC_ALL=C grep -q -v $'\r$' "$folder/$text"; then
    fail "$text has a line without a Windows line end"
  fi
done
cmp -s <(tr -d '\r' < "$folder/LICENSE.txt") "$SEMINAR_SOURCE_DIR/LICENSE" || fail "LICENSE.txt is not the project's"
grep -q "Version $version for 64-bit Windows" "$folder/README.txt" || fail "README.txt does not name version $version"

# The PE header's time stamp (4 bytes after the "PE\0\0" signature and the machine and
# section count): the commit's time, as dist/with-source-date gives it.
epoch=$(cd "$SEMINAR_SOURCE_DIR" && dist/with-source-date sh -c 'echo $SOURCE_DATE_EPOCH')
pe=$(od -An -tu4 -j 60 -N 4 "$folder/seminar.exe" | tr -d ' ')
stamp=$(od -An -tu4 -j $((pe + 8)) -N 4 "$folder/seminar.exe" | tr -d ' ')
[ "$stamp" = "$epoch" ] || fail "seminar.exe's PE time stamp is $stamp, the commit's time is $epoch"

export WINEPREFIX=$work/wine WINEDEBUG=-all
cleanup() { "$wineserver" --kill 2>/dev/null || true; }
trap cleanup EXIT
"$wine" wineboot --init > /dev/null 2>&1
"$wineserver" --wait
status=0
(cd "$folder" && "$wine" "$folder/seminar.exe" < /dev/null > "$work/console" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "seminar.exe ended with $status under Wine: $(cat "$work/console")"
[ ! -s "$work/console" ] || fail "seminar.exe wrote to the console: $(cat "$work/console")"
check_report "$folder/lect0101.txt"

# The lecturer checks the report that Windows wrote with the release's own check.
tar -xzf "$dist/seminar-$version-linux-x86_64.tar.gz" -C "$work" --strip-components=2 \
  "seminar-$version-linux-x86_64/bin/seminar-check"
status=0
verdict=$("$work/seminar-check" "$folder/lect0101.txt") || status=$?
if [ "$status" -ne 0 ] || [ "$verdict" != "$folder/lect0101.txt: genuine" ]; then
  fail "seminar-check ended with $status on the report of seminar.exe: $verdict"
fi
echo "the Windows zip unpacks into '$folder', and seminar.exe writes a whole report there," \
  "which seminar-check finds genuine"
