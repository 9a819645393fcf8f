#!/usr/bin/env bash
# Lintian passes on both Debian packages: no error and no warning, and every override that the
# package carries is needed (an override lintian no longer uses, or one whose form it does not
# match, would hide nothing and only look like a reason).
# shellcheck source=dist/test/common.sh
source "$(dirname "$0")/common.sh"
need lintian lintian

status=0
for arch in amd64 arm64; do
  package=$dist/seminar_${version}_${arch}.deb
  echo "lintian $package"
  output=$(lintian --fail-on error,warning --display-info "$package" 2>&1) || status=1
  printf '%s\n' "$output"
  if grep -E '(unused|mismatched)-override' <<<"$output"; then
    status=1
  fi
  # The overrides with their reasons, as lintian reads them (shown, overridden tags count as
  # failures for --fail-on, so this run only shows them).
  lintian --show-overrides "$package" 2>&1 | grep -E '^(N|O):' || true
done
exit $status
