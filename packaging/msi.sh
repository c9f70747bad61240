#!/usr/bin/env bash
# Builds the installer of one version from a staged release folder (the 32-bit programs and
# README.txt): tools/package.sh for the release, the package test for the versions it upgrades
# from and to.
#   packaging/msi.sh STAGE_DIR ICON VERSION OUT.msi
# The product code belongs to the version: the same release always gets the same one, and another
# version replaces it through the fixed upgrade code in Quillmere.wxs.
set -euo pipefail
stage=$(realpath "$1")
icon=$(realpath "$2")
version=$3
out=$(realpath -m "$4")
product_code=$(python3 -c "import uuid, sys; print(str(uuid.uuid5(uuid.NAMESPACE_URL, 'quillmere-msi/' + sys.argv[1])).upper())" "$version")
wxs=$(dirname "$(realpath "$0")")/Quillmere.wxs
# wixl takes only source paths relative to the folder it runs in.
cd "$stage"
wixl -a x86 -D Version="$version" -D ProductCode="$product_code" -D Stage=. \
  -D Icon="$(realpath --relative-to=. "$icon")" -o "$out" "$wxs"
