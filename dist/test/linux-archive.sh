#!/usr/bin/env bash
# The archive of the Linux programs for other distributions, as a user unpacks it: one folder
# with the programs in bin/ (seminar, seminar-check, seminar-class), their manual pages in
# share/man/man1/, README.md and LICENSE. seminar and seminar-check are static; seminar-class
# needs no shared library but those that the archive's README names, at the C library's
# version it names. Each runs from there (under qemu-aarch64 for aarch64): the seminar writes
# a whole report in an empty folder, seminar-check finds it genuine, seminar-class gives a
# class its seeds and sheet; man renders each page.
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
expected=$(for program in seminar seminar-check seminar-class; do
  printf '%s\n' "$folder/bin/$program" "$folder/share/man/man1/$program.1"
done | sort)
expected=$(printf '%s\n' "$expected" "$folder/LICENSE" "$folder/README.md" | sort)
# Each further program must come with its manual page.
while read -r program; do
  grep -qx "$folder/share/man/man1/$program.1" <<<"$names" || fail "bin/$program has no manual page"
done < <(grep "^$folder/bin/" <<<"$names" | sed 's|.*/||')
comm -23 <(echo "$expected") <(echo "$names") | grep . && fail "the archive lacks the files above"

work=$(scratch "linux-archive-$system")
tar -xzf "$archive" -C "$work"
bin=$work/$folder/bin
check_static "$bin/seminar"
check_static "$bin/seminar-check"

# seminar-class: the shared libraries and the C library's version that the README says.
readme=$work/$folder/README.md
glibc=$(sed -n 's/.*GNU C library \([0-9][0-9.]*\) or newer.*/\1/p' "$readme" | head -n 1)
[ -n "$glibc" ] || fail "the README names no version of the C library that seminar-class needs"
grep -q 'libqrencode\.so\.4' "$readme" || fail "the README does not name libqrencode.so.4"
needed=$(readelf --dynamic "$bin/seminar-class" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
others=$(grep -v -x -E 'libc\.so\.6|libqrencode\.so\.4|ld-linux-(x86-64|aarch64)\.so\.[12]' <<<"$needed" || true)
[ -z "$others" ] || fail "seminar-class needs shared libraries that the README does not name: $others"
newest=$(objdump -T "$bin/seminar-class" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
[ "$(printf '%s\n' "$newest" "$glibc" | sort -V | tail -n 1)" = "$glibc" ] ||
  fail "seminar-class needs the C library $newest, the README says $glibc"
echo "seminar-class needs $(paste -s -d ' ' <<<"$needed"), the C library $newest (the README: $glibc)"

run=$work/run
mkdir "$run"
(cd "$run" && "${emulator[@]}" "$bin/seminar" < /dev/null > "$work/console" 2>&1) ||
  fail "bin/seminar ended with $?: $(cat "$work/console")"
[ ! -s "$work/console" ] || fail "bin/seminar wrote to the console: $(cat "$work/console")"
check_report "$run/lect0101.txt"
check_lecturer_programs "$bin" "$run/lect0101.txt" "$work/lecturer" "${emulator[@]}"
for program in seminar seminar-check seminar-class; do
  check_manual_page "$work/$folder/share/man/man1/$program.1"
done
cmp -s "$work/$folder/LICENSE" "$SEMINAR_SOURCE_DIR/LICENSE" || fail "LICENSE is not the project's"
echo "$folder.tar.gz unpacks, its programs run and its manual pages render"
