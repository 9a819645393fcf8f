#!/usr/bin/env bash
# The release's folder holds exactly the files of the release, named so that a script finds
# each by its ending, and SHA256SUMS over every other one passes `sha256sum -c`.
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
cd "$dist"

expected=$(sort <<EOF_NAMES
SHA256SUMS
seminar_${version}_amd64.deb
seminar_${version}_arm64.deb
seminar-${version}-linux-x86_64.tar.gz
seminar-${version}-linux-aarch64.tar.gz
seminar-${version}-windows-x64.zip
seminar-${version}-site.zip
seminar-${version}-source.tar.gz
EOF_NAMES
)
# Besides them, the debug information of each program of each system: the three Linux
# programs of the archives' and the packages' builds, seminar.exe of Windows.
debug_files=$(
  for system in linux-x86_64 linux-aarch64 debian-amd64 debian-arm64; do
    for program in seminar seminar-check seminar-class; do
      echo "$program-$version-$system.debug"
    done
  done
  echo "seminar-$version-windows-x64.debug"
)
present=$(find . -maxdepth 1 -type f -printf '%f\n' | grep -v '\.debug$' | sort)
[ "$present" = "$expected" ] || fail "the release's files differ from what it should hold:
$(diff <(echo "$expected") <(echo "$present"))"
present=$(find . -maxdepth 1 -type f -name '*.debug' -printf '%f\n' | sort)
[ "$present" = "$(sort <<<"$debug_files")" ] || fail "the debug files differ from what the release should hold:
$(diff <(sort <<<"$debug_files") <(echo "$present"))"
for file in $debug_files; do
  [ -s "$file" ] || fail "the debug file $file is empty"
done

listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | sort)
others=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort)
[ "$listed" = "$others" ] || fail "SHA256SUMS does not list exactly the other files:
$(diff <(echo "$others") <(echo "$listed"))"
sha256sum --check --strict SHA256SUMS
