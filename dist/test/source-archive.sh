#!/usr/bin/env bash
# The source archive as a distribution takes it: git archive of the release's commit, in one
# folder seminar-VERSION/, every member's time the commit's, dist/source-commit filled in with
# the commit's name and time (so that a build from it stamps the same times), and the tree that
# of the commit, file for file.
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
archive=$dist/seminar-$version-source.tar.gz
[ -f "$archive" ] || fail "no source archive $archive"
read -r commit epoch < <(cd "$SEMINAR_SOURCE_DIR" &&
  dist/with-source-date sh -c 'echo "$SEMINAR_SOURCE_COMMIT $SOURCE_DATE_EPOCH"')

[ "$(zcat "$archive" | git get-tar-commit-id)" = "$commit" ] ||
  fail "the archive is not of the commit $commit"
times=$(tar --list --verbose --full-time --utc -zf "$archive" | awk '{ print $4 " " $5 }' | sort -u)
[ "$times" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] ||
  fail "the archive's members have the times $times, the commit's is $(date -u -d "@$epoch")"
if tar -tzf "$archive" | grep -v "^seminar-$version/"; then
  fail "the members above are outside the folder seminar-$version/"
fi

work=$(scratch source-archive)
tar -xzf "$archive" -C "$work"
[ "$(cat "$work/seminar-$version/dist/source-commit")" = "$commit $epoch" ] ||
  fail "dist/source-commit reads '$(cat "$work/seminar-$version/dist/source-commit")'"
# Unpacked, without git, the tree gives the commit's name and time by itself.
[ "$(env -u SOURCE_DATE_EPOCH "$work/seminar-$version/dist/with-source-date" sh -c \
  'echo "$SEMINAR_SOURCE_COMMIT $SOURCE_DATE_EPOCH"')" = "$commit $epoch" ] ||
  fail "dist/with-source-date in the unpacked tree does not give the commit's name and time"
diff <(cd "$work/seminar-$version" && find . -type f | sed 's|^\./||' | sort) \
  <(git -C "$SEMINAR_SOURCE_DIR" ls-tree -r --name-only "$commit" | sort) ||
  fail "the archive's files differ from the commit's"
echo "the source archive is the commit $commit, stamped $(date -u -d "@$epoch")"
