#!/usr/bin/env bash
# The archive of the static Linux programs for other distributions, as a user unpacks it: one
# folder with the programs in bin/, their manual pages in share/man/man1/, README.md and
# LICENSE; the program runs from there in an empty folder (under qemu-aarch64 for aarch64) and
# writes a whole report, and man renders the page.
#
#   dist/test/linux-archive.sh x86_64|aarch64
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
system=${1:?usage: linux-archive.sh x86_64|aarch64}
folder=seminar-$version-linux-$system
archive=$dist/$folder.tar.gz
[ -f "$archive" ] || fail "no archive $archive"
case $system in
  x86_64) emulator=() ;;
  aarch64)
    need qemu-aarch64 qemu-user
    emulator=(qemu-aarch64)
    ;;
  *) fail "no such system: $system" ;;
esac

# Every member in the one folder, owned by root, 0755 or 0644.
listing=$(tar -tvzf "$archive")
if grep -v -E '^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--) 0/0 ' <<<"$listing"; then
  fail "members above are not owned by root with modes 0755 or 0644"
fi
names=$(tar -tzf "$archive" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$folder/LICENSE" "$folder/README.md" "$folder/bin/seminar" \
  "$folder/share/man/man1/seminar.1" | sort)
# Each further program must come with its manual page.
while read -r program; do
  grep -qx "$folder/share/man/man1/$program.1" <<<"$names" || fail "bin/$program has no manual page"
done < <(grep "^$folder/bin/" <<<"$names" | sed 's|.*/||')
comm -23 <(echo "$expected") <(echo "$names") | grep . && fail "the archive lacks the files above"

work=$(scratch "linux-archive-$system")
tar -xzf "$archive" -C "$work"
if readelf --program-headers --wide "$work/$folder/bin/seminar" | grep -E 'INTERP|DYNAMIC'; then
  fail "bin/seminar is linked dynamically"
fi
run=$work/run
mkdir "$run"
(cd "$run" && "${emulator[@]}" "$work/$folder/bin/seminar" < /dev/null > "$work/console" 2>&1) ||
  fail "bin/seminar ended with $?: $(cat "$work/console")"
[ ! -s "$work/console" ] || fail "bin/seminar wrote to the console: $(cat "$work/console")"
check_report "$run/lect0101.txt"
check_manual_page "$work/$folder/share/man/man1/seminar.1"
cmp -s "$work/$folder/LICENSE" "$SEMINAR_SOURCE_DIR/LICENSE" || fail "LICENSE is not the project's"
echo "$folder.tar.gz unpacks, runs and renders its manual page"
