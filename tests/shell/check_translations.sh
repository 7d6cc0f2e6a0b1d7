#!/usr/bin/env bash
# Fails when po/velmora.pot is not what scripts/update-pot.sh makes of the sources now, or
# when a text that app passes through _, tr or tr_with has no Turkish translation in the
# merged po/velmora/tr/*.po (a fuzzy or empty entry counts as missing).
set -euo pipefail
root=${1:?source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/update-pot.sh" "$work/current.pot"
strip_date() { grep -v '^"POT-Creation-Date:' "$1"; }
if ! diff -u <(strip_date "$root/po/velmora.pot") <(strip_date "$work/current.pot") >"$work/diff"; then
  cat "$work/diff"
  echo "po/velmora.pot is out of date: run scripts/update-pot.sh" >&2
  exit 1
fi

msgcat --use-first -o "$work/tr.po" "$root"/po/velmora/tr/*.po
if ! msgcmp "$work/tr.po" "$work/current.pot"; then
  echo "Texts above have no Turkish translation: add them to po/velmora/tr/<area>.po" >&2
  exit 1
fi
echo "Every text has a Turkish translation and po/velmora.pot is current."
