#!/usr/bin/env bash
# Extracts every text that app passes through _, tr or tr_with into the template
# po/velmora.pot (or into the file given as the first argument). Run it after adding or
# changing a text, then add the Turkish translation to po/velmora/tr/<area>.po.
#
# Locations are recorded per file without line numbers, so that the template changes only
# when the texts do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/po/velmora.pot}

cd "$root"
mapfile -t sources < <(find app -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 \
  --keyword=_ --keyword=tr --keyword=tr_with:2 \
  --add-location=file --package-name="Velmo Quiz Tool" --msgid-bugs-address=none \
  --output="$out" "${sources[@]}"
