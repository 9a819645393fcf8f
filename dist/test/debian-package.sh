#!/usr/bin/env bash
# The Debian package of one architecture (amd64, or arm64 with its programs run under
# qemu-aarch64), as an administrator installs it: dpkg installs it into a root of its own whose
# database holds this machine's packages of the libraries it depends on, so that dpkg holds
# its Depends against Debian's packages; its programs run from their installed paths: the
# seminar in an empty folder writes a whole report, seminar-check finds it genuine,
# seminar-class gives a class its seeds and sheet; man renders each manual page, its
# documentation is in place, and removing it (as apt remove does) leaves the root as it was.
#
#   dist/test/debian-package.sh amd64|arm64
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
arch=${1:?usage: debian-package.sh amd64|arm64}
package=$dist/seminar_${version}_${arch}.deb
[ -f "$package" ] || fail "no package $package"
[ "$(id -u)" -eq 0 ] || fail "dpkg installs as root only (CI runs as root)"
case $arch in
  amd64) emulator=() triplet=x86_64-linux-gnu ;;
  arm64)
    need qemu-aarch64 qemu-user
    emulator=(qemu-aarch64) triplet=aarch64-linux-gnu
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
# The packages that the package depends on, as this machine has them installed for its
# architecture (tools/install-deps dist installs the arm64 ones by multiarch), into the root's
# database: dpkg installs the package only if they satisfy its Depends. Their files are this
# machine's, where the installed programs find them.
depends=$(dpkg-deb --field "$package" Depends)
[ -n "$depends" ] || fail "the package has no Depends"
depended_on=$(sed -e 's/([^)]*)//g' -e 's/[,|]/\n/g' -e 's/ //g' <<<"$depends" | sort -u)
while read -r name; do
  dpkg-query --status "$name:$arch" 2>/dev/null |
    grep -E '^(Package|Status|Priority|Section|Maintainer|Architecture|Multi-Arch|Source|Version|Provides|Description):' ||
    fail "this machine has no $name:$arch installed, on which the package depends: run tools/install-deps dist"
  echo
  # Its list of files, empty here: the files are the machine's.
  : > "$root/var/lib/dpkg/info/$name:$arch.list"
done <<<"$depended_on" > "$root/var/lib/dpkg/status"
# The root's files, but for dpkg's own database (its locks, the status and its backup).
files() { (cd "$root" && find . | grep -v -E '^\./var/lib/dpkg/(lock|lock-frontend|status|status-old|triggers|triggers/.*|info/format)$' | sort); }
before=$(files)

# Each shared library that a program of the package needs is of a package that it depends on,
# so that apt installs everything its programs load.
mkdir "$work/contents"
dpkg-deb --extract "$package" "$work/contents"
for program in "$work/contents/usr/bin"/*; do
  while read -r library; do
    owner=$(dpkg-query --search "*/$triplet/$library" 2>/dev/null | sed -n 's/^\([^:]*\):[^:]*: .*/\1/p' | head -n 1)
    [ -n "$owner" ] || fail "no package of this machine holds $library for $arch, which ${program##*/} needs"
    grep -qxF "$owner" <<<"$depended_on" ||
      fail "${program##*/} needs $library of the package $owner, on which the package does not depend: $depends"
  done < <(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
done

"${dpkg_root[@]}" --install "$package"
[ "$("${dpkg_root[@]}" --status seminar | sed -n 's/^Status: //p')" = "install ok installed" ] ||
  fail "dpkg does not have seminar installed"

# The programs from their installed paths. The seminar, in an empty folder: exit 0, nothing on
# the console, a whole report.
run=$work/run
mkdir "$run"
(cd "$run" && "${emulator[@]}" "$root/usr/bin/seminar" < /dev/null > "$work/stdout" 2> "$work/stderr") ||
  fail "the installed seminar ended with $?: $(cat "$work/stdout" "$work/stderr")"
if [ -s "$work/stdout" ] || [ -s "$work/stderr" ]; then
  fail "the installed seminar wrote to the console: $(cat "$work/stdout" "$work/stderr")"
fi
[ "$(ls -A "$run")" = lect0101.txt ] || fail "the run left $(ls -A "$run") in its folder"
check_report "$run/lect0101.txt"
check_lecturer_programs "$root/usr/bin" "$run/lect0101.txt" "$work/lecturer" "${emulator[@]}"

for program in seminar seminar-check seminar-class; do
  check_manual_page "$root/usr/share/man/man1/$program.1.gz"
done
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
echo "the $arch package installs on its Depends ($depends), its programs run, its manual pages"\
  "render, and it goes without a trace"
