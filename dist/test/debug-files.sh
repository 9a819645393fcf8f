#!/usr/bin/env bash
# Each program of the release comes stripped, and its debug information beside the release as
# PROGRAM-VERSION-SYSTEM.debug, to which the program links by name (.gnu_debuglink) and, on
# Linux, by its build ID; addr2line reads source positions from it, with the source tree's
# paths mapped away. SYSTEM is linux-x86_64 and linux-aarch64 for the archives' programs,
# debian-amd64 and debian-arm64 for the packages', windows-x64 for seminar.exe. A run-time
# error of each released Linux seminar (a write failed by strace, as docs/errors.md makes one)
# names its position, which the debug file resolves to a line of the program's source.
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
need strace strace
work=$(scratch debug-files)

# The programs as released: from the Linux archives, the Debian packages and the Windows zip.
for system in linux-x86_64 linux-aarch64; do
  mkdir -p "$work/$system"
  tar -xzf "$dist/seminar-$version-$system.tar.gz" -C "$work/$system" --strip-components=2 \
    "seminar-$version-$system/bin"
done
for arch in amd64 arm64; do
  dpkg-deb --extract "$dist/seminar_${version}_$arch.deb" "$work/deb-$arch"
  mv "$work/deb-$arch/usr/bin" "$work/debian-$arch"
done
mkdir -p "$work/windows-x64"
unzip -q -d "$work/windows-x64" "$dist/seminar-$version-windows-x64.zip" '*.exe'

# tools SYSTEM: the binutils' prefix of SYSTEM.
tools() {
  case $1 in
    linux-x86_64 | debian-amd64) echo "" ;;
    linux-aarch64 | debian-arm64) echo aarch64-linux-gnu- ;;
    windows-x64) echo x86_64-w64-mingw32- ;;
  esac
}

# check_position SYSTEM DEBUG ADDRESS: addr2line finds ADDRESS in DEBUG at a line of a source
# file of the tree, named relative to its top.
check_position() {
  local lines file
  lines=$("$(tools "$1")addr2line" -f -C -i -e "$2" "$3")
  echo "$3 in $2: $(paste -s -d ' ' <<<"$lines")"
  file=$(sed -n 2p <<<"$lines" | sed -e 's/:[0-9]*\( (discriminator [0-9]*)\)\?$//' -e 's|^\./||')
  [ "$file" != "??" ] || fail "$2 does not know the position $3: $lines"
  [ "${file#/}" = "$file" ] || fail "$2 names an absolute path, the build's folder: $file"
  [ -f "$SEMINAR_SOURCE_DIR/$file" ] || fail "$2 names $file, which is no file of the source tree"
}

linux_systems=(linux-x86_64 linux-aarch64 debian-amd64 debian-arm64)
for system in "${linux_systems[@]}" windows-x64; do
  prefix=$(tools "$system")
  for program in "$work/$system"/*; do
    name=$(basename "$program" .exe)
    debug=$dist/$name-$version-$system.debug
    [ -f "$debug" ] || fail "no debug file $debug for $system's $name"
    sections=$("${prefix}objdump" -h "$program")
    grep -q '\.debug_info' <<<"$sections" && fail "$system's $name still carries its debug information"
    grep -q '\.gnu_debuglink' <<<"$sections" || fail "$system's $name does not link to its debug file"
    # The section holds the file's name, then its CRC-32 (gzip's checksum is the same CRC), as
    # gdb checks it.
    "${prefix}objcopy" --dump-section .gnu_debuglink="$work/link" "$program" "$work/copy"
    base=${debug##*/}
    [ "$(head -c $((${#base} + 1)) "$work/link" | tr '\0' '|')" = "$base|" ] ||
      fail "$system's $name links to '$(tr -d '\0' < "$work/link" | head -c 100)', not $base"
    [ "$(tail -c 4 "$work/link" | od -An -tx1)" = "$(gzip -c "$debug" | tail -c 8 | head -c 4 | od -An -tx1)" ] ||
      fail "the checksum in $system's $name is not that of $base"
    if [ "$system" != windows-x64 ]; then
      build_id() { readelf --notes "$1" | sed -n 's/^ *Build ID: //p'; }
      if [ -z "$(build_id "$program")" ] || [ "$(build_id "$program")" != "$(build_id "$debug")" ]; then
        fail "$system's $name and its debug file have other build IDs"
      fi
    fi
    main=$("${prefix}nm" "$debug" | sed -n 's/^\([0-9a-f]*\) T main$/\1/p')
    [ -n "$main" ] || fail "the debug file of $system's $name has no symbol main"
    check_position "$system" "$debug" "0x$main"
  done
done

# A failed write to the report, in each released Linux seminar: the message's position
# resolves to a line of the source. strace sees the emulator's system calls for ARM64, which
# are the program's own.
for system in "${linux_systems[@]}"; do
  emulator=()
  [ -n "$(tools "$system")" ] && { need qemu-aarch64 qemu-user; emulator=(qemu-aarch64); }
  run=$work/run-$system
  mkdir "$run"
  touch "$run/lect0101.txt"
  status=0
  (cd "$run" && strace -f -qqq -o /dev/null -P "$run/lect0101.txt" -e trace=write \
    -e inject=write:error=EIO:when=2 "${emulator[@]}" "$work/$system/seminar" > "$run/stdout") || status=$?
  message=$(cat "$run/stdout")
  [ "$status" -eq 5 ] || fail "$system: the run with a failed write ended with $status, not 5: $message"
  [[ $message =~ ^Runtime\ error\ 005\ at\ ([0-9A-F]{4}):([0-9A-F]{4})\.$ ]] ||
    fail "$system: the failed run printed '$message'"
  check_position "$system" "$dist/seminar-$version-$system.debug" \
    "0x${BASH_REMATCH[1]}${BASH_REMATCH[2]}"
done
