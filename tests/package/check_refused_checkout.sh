#!/usr/bin/env bash
# check_refused_checkout.sh SOURCE WORK
#
# scripts/release in a checkout owned by another user, which git refuses to
# work in ("dubious ownership"): it stops with git's own message rather than
# making a release. Making such a checkout takes root; other users skip it
# (status 77).
set -euo pipefail
source=$1 work=$2

[[ $(id -u) -eq 0 ]] || { echo "skipped: making another user's checkout takes root"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/foreign"
chown -R nobody:nogroup "$work/foreign"
status=0
(cd / && env HOME="$work" "$work/foreign/scripts/release" "$work/out") > "$work/out.log" 2>&1 || status=$?
cat "$work/out.log"
[[ $status -ne 0 ]] || { echo "a release was made from a checkout git refuses"; exit 1; }
grep -q "dubious ownership" "$work/out.log" || { echo "git's own message was not shown"; exit 1; }
echo "release refused with git's message"
