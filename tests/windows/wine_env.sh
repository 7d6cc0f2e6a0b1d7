# Wine for the tests of the Windows build; source it. Sets WINE and WINESERVER (the 64-bit
# loader and its server) and exports the settings every test run shares.
#   wine_turkish_locale DIR   builds tr_TR.UTF-8 into DIR for what runs next (with LC_ALL=$TURKISH)
#   wine_prefix DIR           makes DIR the Wine prefix (created on first use) of what runs next

# Debian installs the 64-bit loader outside PATH; /usr/bin/wine would look for a 32-bit one.
WINE=/usr/lib/wine/wine64
[[ -x $WINE ]] || WINE=$(command -v wine64)
WINESERVER="$(dirname "$WINE")/wineserver"
[[ -x $WINESERVER ]] || WINESERVER=$(command -v wineserver)
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_turkish_locale() {
  local dir=$1
  if [[ ! -d "$dir/tr_TR.UTF-8" ]]; then
    mkdir -p "$dir"
    localedef -i tr_TR -f UTF-8 "$dir/tr_TR.UTF-8"
  fi
  # This shell cannot switch to a locale of LOCPATH itself: LC_ALL is for the programs it starts.
  export LOCPATH="$dir" VELMO_EXPECTED_LOCALE_NAME=tr-TR
  TURKISH=tr_TR.UTF-8
}

wine_prefix() {
  export WINEPREFIX=$1
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    # Without a display: wineboot shows nothing worth seeing.
    if ! env -u DISPLAY "$WINE" wineboot --init >"$WINEPREFIX.log" 2>&1 || ! "$WINESERVER" -w; then
      cat "$WINEPREFIX.log" >&2
      return 1
    fi
  fi
}
