#!/usr/bin/env bash
# The Debian package of one architecture (amd64, or arm64 with its program run under
# qemu-aarch64), as an administrator installs it: dpkg installs it into a root of its own,
# its program runs from its installed path in an empty folder and writes a whole report, man
# renders its manual page, its documentation is in place, and removing it (as apt remove does)
# leaves the root as it was.
#
#   dist/test/debian-package.sh amd64|arm64
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
arch=${1:?usage: debian-package.sh amd64|arm64}
package=$dist/seminar_${version}_${arch}.deb
[ -f "$package" ] || fail "no package $package"
[ "$(id -u)" -eq 0 ] || fail "dpkg installs as root only (CI runs as root)"
case $arch in
  amd64) emulator=() ;;
  arm64)
    need qemu-aarch64 qemu-user
    emulator=(qemu-aarch64)
    ;;
  *) fail "no such architecture: $arch" ;;
esac

work=$(scratch "debian-package-$arch")
root=$work/root
# An empty root with dpkg's database, where the package's architecture is a known one.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --log=/dev/null)
[ "$arch" = "$(dpkg --print-architecture)" ] || "${dpkg_root[@]}" --add-architecture "$arch"
# The root's files, but for dpkg's own database (its locks, the status and its backup).
files() { (cd "$root" && find . | grep -v -E '^\./var/lib/dpkg/(lock|lock-frontend|status|status-old|triggers|triggers/.*|info/format)$' | sort); }
before=$(files)

"${dpkg_root[@]}" --install "$package"
[ "$("${dpkg_root[@]}" --status seminar | sed -n 's/^Status: //p')" = "install ok installed" ] ||
  fail "dpkg does not have seminar installed"

# The program from its installed path, in an empty folder: exit 0, nothing on the console, a
# whole report.
run=$work/run
mkdir "$run"
(cd "$run" && "${emulator[@]}" "$root/usr/bin/seminar" < /dev/null > "$work/stdout" 2> "$work/stderr") ||
  fail "the installed seminar ended with $?: $(cat "$work/stdout" "$work/stderr")"
if [ -s "$work/stdout" ] || [ -s "$work/stderr" ]; then
  fail "the installed seminar wrote to the console: $(cat "$work/stdout" "$work/stderr")"
fi
[ "$(ls -A "$run")" = lect0101.txt ] || fail "the run left $(ls -A "$run") in its folder"
check_report "$run/lect0101.txt"

check_manual_page "$root/usr/share/man/man1/seminar.1.gz"
doc=$root/usr/share/doc/seminar
for file in copyright changelog.gz README.md.gz; do
  [ -s "$doc/$file" ] || fail "the package has no /usr/share/doc/seminar/$file"
done
# The changelog is Debian's format of CHANGELOG.md, its newest entry this version.
zcat "$doc/changelog.gz" > "$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the package's changelog does not begin with version $version"

"${dpkg_root[@]}" --remove seminar
"${dpkg_root[@]}" --status seminar > /dev/null 2>&1 && fail "dpkg still knows seminar after its removal"
after=$(files)
[ "$before" = "$after" ] || fail "removing the package left the root changed:
$(diff <(echo "$before") <(echo "$after"))"
echo "the $arch package installs, runs, renders its manual page and goes without a trace"
