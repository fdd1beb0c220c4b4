# Sourced by the scripts that run a Windows program under Wine in a prefix of their own.

# make_wine_prefix LOG: makes $WINEPREFIX unless it is whole. A prefix counts as made only once
# wineboot has finished and the server has written it out, so that one left half-made by a run
# that was stopped (every later run then fails to load kernel32.dll) is made again.
make_wine_prefix() {
  local log=$1
  [ -f "$WINEPREFIX/.made" ] && return 0
  rm -rf "$WINEPREFIX"
  if ! { wineboot -i && wineserver -w; } >"$log" 2>&1; then
    echo "Wine could not make the prefix $WINEPREFIX; see $log" >&2
    return 2
  fi
  touch "$WINEPREFIX/.made"
}
