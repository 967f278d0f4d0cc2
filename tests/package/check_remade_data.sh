#!/usr/bin/env bash
# check_remade_data.sh SOURCE WORK
#
# scripts/remake-data, run in a fresh clone of SOURCE's checked-out commit,
# remakes every file made from the scene byte for byte: the clone is left
# with nothing changed. So the committed reference data, icons and screenshot
# belong to the committed scene, and the scripts that make them work.
set -euo pipefail
source=$1 work=$2

rm -rf "$work"
mkdir -p "$work"
git clone --quiet "$source" "$work/clone"
"$work/clone/scripts/remake-data" > "$work/remake-data.log" 2>&1 ||
    { cat "$work/remake-data.log"; exit 1; }
changed=$(git -C "$work/clone" status --porcelain)
if [[ -n $changed ]]; then
    echo "scripts/remake-data changed what is committed:"
    echo "$changed"
    git -C "$work/clone" diff --stat
    exit 1
fi
echo "scripts/remake-data remade the committed data byte for byte"
