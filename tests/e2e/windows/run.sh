#!/usr/bin/env bash
# End-to-end tests of tavrelon.exe under Wine, on a private X server, driven from outside
# through X. A shutdown request under Wine ends the programs of its prefix and nothing else;
# as a second guard, the tests run without the capability to reboot the machine.
# Usage: tests/e2e/windows/run.sh [--screenshot]   (--screenshot also updates docs/)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
HERE=$ROOT/tests/e2e/windows
BUILD=$ROOT/build/windows
PICTURES=$ROOT/ui/pictures
PY=/usr/bin/python3
PIXELS="$PY $HERE/pixels.py"
SAVE_SCREENSHOT=0
[ "${1:-}" = --screenshot ] && SAVE_SCREENSHOT=1

if [ -z "${TAVRELON_E2E_GUARDED:-}" ] && command -v capsh >/dev/null 2>&1 &&
  capsh --drop=cap_sys_boot -- -c true >/dev/null 2>&1; then
  export TAVRELON_E2E_GUARDED=1
  exec capsh --drop=cap_sys_boot -- "$0" "$@"
fi

[ -f "$BUILD/tavrelon.exe" ] || { echo "build/windows/tavrelon.exe is missing: run make build-windows" >&2; exit 2; }

# --- Setting up: locales, X server, Wine prefix -------------------------------------------

# Wine takes the system locale from LC_ALL; the host must know the locales.
ensure_locale() {
  locale -a 2>/dev/null | grep -qix "$1.utf8" && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "generating the locale $1.UTF-8"
  $sudo localedef -i "$1" -f UTF-8 "$1.UTF-8"
}
for l in en_US zh_CN zh_TW; do ensure_locale "$l"; done

WORK=$(mktemp -d /tmp/tavrelon-e2e.XXXXXX)
ARTIFACTS=$BUILD/e2e
rm -rf "$ARTIFACTS" && mkdir -p "$ARTIFACTS"
XVFB_PID=""
cleanup() {
  WINEPREFIX=$WORK/prefix wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq 41 99); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  XVFB_PID=""
done
[ -n "${DISPLAY:-}" ] && [ -n "$XVFB_PID" ] || { echo "no X server could be started" >&2; exit 2; }

export WINEPREFIX=$WORK/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
STARTED=$(date +%s)
wine wineboot -i >"$WORK/wineboot.log" 2>&1
wineserver -w
echo "prefix ready in $(($(date +%s) - STARTED)) s"

x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -s -o "$WORK/probe.exe" "$HERE/probe.cpp"
mkdir -p "$WORK/bare" && cp "$BUILD/tavrelon.exe" "$WORK/bare/"  # without font and settings

# --- Helpers ------------------------------------------------------------------------------

FAILED=0
PASSED=0
check() {  # name, then a command that must succeed
  local name=$1
  shift
  if "$@"; then
    PASSED=$((PASSED + 1))
    echo "  ok   $name"
  else
    FAILED=$((FAILED + 1))
    echo "  FAIL $name"
  fi
}
eq() { [ "$1" = "$2" ] || { echo "       expected [$2], got [$1]"; return 1; }; }
at_least() { [ "$1" -ge "$2" ] || { echo "       expected at least $2, got $1"; return 1; }; }
at_most() { [ "$1" -le "$2" ] || { echo "       expected at most $2, got $1"; return 1; }; }
approx() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }' || { echo "       expected at least $2, got $1"; return 1; }; }

# Whether a process runs; an ended child stays a zombie until reaped, which counts as ended.
alive() {
  local state
  state=$(sed -E 's/.*\) ([A-Za-z]).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
now() { date +%s.%N; }
since() { awk -v t0="$1" -v t="$(now)" 'BEGIN { printf "%.2f", t - t0 }'; }
sleep_until() { awk -v t0="$1" -v d="$2" -v t="$(now)" 'BEGIN { s = t0 + d - t; if (s > 0) system("sleep " s) }'; }

# Waits up to $2 seconds for process $1 to end; prints the seconds since $3 when it did.
wait_end() {
  local pid=$1 limit=$2 t0=$3 start
  start=$(now)
  while alive "$pid"; do
    awk -v s="$start" -v l="$limit" -v t="$(now)" 'BEGIN { exit !(t - s > l) }' && { echo never; return; }
    sleep 0.05
  done
  since "$t0"
}

APP_PID="" OTHER_PID="" WIN="" WX=0 WY=0 LANG_NOW=en_US.UTF-8

start_other() {
  (cd "$WORK" && LC_ALL=$LANG_NOW exec wine "$WORK/probe.exe" sleep 300 >/dev/null 2>&1) &
  OTHER_PID=$!
  sleep 1
}

# The program, started from its own directory in the locale given.
start_program() {
  local dir=$1
  LANG_NOW=$2
  (cd "$dir" && LC_ALL=$LANG_NOW exec wine tavrelon.exe >>"$WORK/program.log" 2>&1) &
  APP_PID=$!
  WIN=""
  for _ in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --class '^tavrelon\.exe$' 2>/dev/null); do
      [ "$(xwininfo -id "$w" | awk '/Width:/ { print $2 }')" -gt 100 ] && WIN=$w
    done
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "  the program's window did not come up"; return 1; }
  WX=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X:/ { print $4 }')
  WY=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y:/ { print $4 }')
  sleep 1  # the first display ticks
}

stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  local pid
  for pid in $APP_PID $OTHER_PID; do wait "$pid" 2>/dev/null || true; done
  APP_PID="" OTHER_PID=""
}

shoot() { import -window root "$ARTIFACTS/$1.png"; echo "$ARTIFACTS/$1.png"; }
probe() { LC_ALL=$LANG_NOW wine "$WORK/probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
click_at() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; }
viewable_windows() {
  local count=0
  for w in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' && count=$((count + 1))
  done
  echo "$count"
}
caption() { LC_ALL=C.UTF-8 xprop -id "$WIN" _NET_WM_NAME | sed -E 's/^[^=]*= ?//; s/^"(.*)"$/\1/'; }
# A value of the settings file, decoded from the code page of its section.
setting() {
  "$PY" - "$BUILD/tavrelon.stt" "$1" "$2" "$3" <<'EOF'
import sys
path, section, key, codec = sys.argv[1:]
current = None
for line in open(path, "rb").read().split(b"\n"):
    line = line.strip()
    if line.startswith(b"[") and line.endswith(b"]"):
        current = line[1:-1].decode("ascii").lower()
    elif current == section.lower() and b"=" in line:
        name, value = line.split(b"=", 1)
        if name.strip().decode("ascii").lower() == key.lower():
            print(value.strip().decode(codec))
            break
EOF
}
# Hovering over a control long enough for its tool tip: whether a tip window appeared.
tooltip_shows() {
  xdotool mousemove --window "$WIN" 120 82
  sleep 0.4
  local before
  before=$(viewable_windows)
  xdotool mousemove --window "$WIN" "$1" "$2"
  sleep 0.2
  xdotool mousemove --window "$WIN" $(($1 + 1)) $(($2 + 1))
  sleep 1.5
  [ "$(viewable_windows)" -gt "$before" ]
}
no_tooltip_shows() { ! tooltip_shows "$@"; }
type_target() {  # clicks into Text1 and replaces its text
  click_at 170 43
  xdotool key End shift+Home
  xdotool type --delay 30 "$1"
}

# Places on the window, in client pixels at 96 dpi.
BARE_SKIN="120 82"
POINTER_COLUMN="26 45"
IMAGE3="11 47"
IMAGE4="11 63"
IMAGE2="230 61"
IMAGE1="229 45"

# --- Scenarios ----------------------------------------------------------------------------

echo "Wine's shutdown request ends the programs of the prefix, and nothing else"
start_other
T0=$(now)
(cd "$WORK" && exec wine "$WORK/probe.exe" shutdown >/dev/null 2>&1) &
REQUEST_PID=$!
REQUEST_END=$(wait_end "$REQUEST_PID" 10 "$T0")
OTHER_END=$(wait_end "$OTHER_PID" 3 "$T0")
wait "$REQUEST_PID" "$OTHER_PID" 2>/dev/null || true
check "the requesting program is ended ($REQUEST_END s)" eval '[ "$REQUEST_END" != never ]'
check "another program of the prefix is ended ($OTHER_END s)" eval '[ "$OTHER_END" != never ]'
if [ "$FAILED" -ne 0 ]; then
  echo "Wine does not carry out the shutdown request as these tests expect; stopping here" >&2
  exit 1
fi
stop_all

echo "the window in English, its controls, skins and the close button"
(xev -root -event substructure >"$WORK/xev.log" 2>&1 &
  echo $! >"$WORK/xev.pid")
sleep 0.3
start_other
start_program "$BUILD" en_US.UTF-8
sleep 1
kill "$(cat "$WORK/xev.pid")" 2>/dev/null || true
# Wine makes an X window for the hidden loader too; it must never be mapped.
check "one window mapped, once" eq "$(grep -c '^MapNotify' "$WORK/xev.log")" 1
STATE=$(probe state)
check "one form window visible (the loader is gone)" eq "$(echo "$STATE" | head -1)" "forms=1 visible=1"
check "Text1 reads the layout's text" eq "$(echo "$STATE" | sed -n 's/^text=//p')" "12:00:00"
check "the focus is on Pv" eq "$(echo "$STATE" | sed -n 's/^focus=//p')" "TavrelonPictureBox@36,50,212,72"
GEOMETRY=$(xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
check "245 x 112" eq "$GEOMETRY" "245x112"
check "centred on the 1024 x 768 screen" eq "$WX,$WY" "389,328"
check "topmost" grep -q _NET_WM_STATE_ABOVE <(xprop -id "$WIN" _NET_WM_STATE)
check "the power icon, large and small" eq "$(xprop -id "$WIN" _NET_WM_ICON | grep -c -E 'Icon \((32 x 32|16 x 16)\)')" 2
# The system's rounded region leaves out its last column and row, as CreateRoundRectRgn does.
check "shaped to the rounded skin" eq "$(xwininfo -id "$WIN" -shape | awk '/Window shape extents:/ { print $4 }')" "240x106+0+0"
SHOT=$(shoot english)
check "the rounded corners are cut away" at_most "$($PIXELS corners "$SHOT" "$WX" "$WY")" 40
check "the caption is the En section's" eq "$(caption)" "$(setting En sh5 cp1252)"
check "the green skin" eq "$($PIXELS skin "$SHOT" "$WX" "$WY" "$PICTURES" | cut -d' ' -f1)" skin_green
READ=$($PIXELS readouts "$SHOT" "$WX" "$WY")
check "the elapsed read-out is drawn" at_least "$(echo "$READ" | sed -E 's/white=([0-9]+).*/\1/')" 200
check "the clock read-out is drawn" at_least "$(echo "$READ" | sed -E 's/.*orange=([0-9]+)/\1/')" 30
WELL=$($PIXELS well "$SHOT" "$WX" "$WY")
check "near-black under Pv" approx "$(echo "$WELL" | sed -E 's/pv=([0-9.]+).*/\1/')" 0.5
check "near-black under Text1" approx "$(echo "$WELL" | sed -E 's/.*text1=([0-9.]+)/\1/')" 0.5
sleep 1.2
check "the elapsed read-out changes" at_least "$($PIXELS changed "$SHOT" "$(shoot english-later)" "$WX" "$WY")" 10
if [ "$SAVE_SCREENSHOT" = 1 ]; then $PIXELS crop "$SHOT" "$WX" "$WY" "$ROOT/docs/screenshot-windows.png"; fi
check "Image3 shows its tool tip" tooltip_shows $IMAGE3
xdotool mousemove --window "$WIN" $BARE_SKIN key Tab
sleep 0.3
check "Tab moves the focus to Text1" eq "$(probe state | sed -n 's/^focus=//p')" "Edit@128,37,214,49"
xdotool mousemove --window "$WIN" $BARE_SKIN click --repeat 2 --delay 100 1
sleep 0.6
check "a double-click brings the brick skin" eq "$($PIXELS skin "$(shoot brick)" "$WX" "$WY" "$PICTURES" | cut -d' ' -f1)" skin_brick
xdotool mousemove --window "$WIN" $BARE_SKIN click --repeat 2 --delay 100 1
sleep 0.6
check "a second one brings the green skin back" eq "$($PIXELS skin "$(shoot green-again)" "$WX" "$WY" "$PICTURES" | cut -d' ' -f1)" skin_green
position() { xwininfo -id "$WIN" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x "," y }'; }
drag_from() {  # a left-button drag from a client pixel by 50, 30 pixels (or back with -)
  xdotool mousemove --window "$WIN" "$1" "$2" mousedown 1
  sleep 0.3
  xdotool mousemove_relative -- "$3"20 "$3"10
  sleep 0.2
  xdotool mousemove_relative -- "$3"30 "$3"20
  sleep 0.3
  xdotool mouseup 1
  sleep 0.4
}
drag_from $BARE_SKIN ""
check "a drag on the bare skin moves the window" eq "$(position)" "439,358"
drag_from 100 60 -
check "a drag on Pv moves it back" eq "$(position)" "389,328"
T0=$(now)
click_at $IMAGE2
END=$(wait_end "$APP_PID" 3 "$T0")
check "the close button ends the program ($END s)" eval '[ "$END" != never ]'
sleep 1
check "the other program lives on" alive "$OTHER_PID"
stop_all

echo "elapsed mode: a target a few seconds ahead"
start_other
start_program "$BUILD" en_US.UTF-8
T0=$(now)
click_at $IMAGE4  # timing restarts: elapsed 00:00:07 comes 7 s from here
type_target "00:00:07"
check "the target is typed" eq "$(probe state | sed -n 's/^text=//p')" "00:00:07"
sleep_until "$T0" 6.5
check "not ended before the target" alive "$APP_PID"
END=$(wait_end "$APP_PID" 4 "$T0")
echo "       ended $END s after the restart (match from 7.0 s, checks every 0.8 s)"
# Wine's tick counter is refreshed every few tens of milliseconds, hence 0.15 s of allowance.
check "ended after the target" approx "$END" 6.85
check "ended at the first check after it" awk -v e="$END" 'BEGIN { exit !(e <= 8.8) }'
OTHER_END=$(wait_end "$OTHER_PID" 3 "$T0")
check "the other program is ended too ($OTHER_END s)" eval '[ "$OTHER_END" != never ]'
stop_all

echo "clock mode: a target equal to a clock text a few seconds ahead"
start_other
start_program "$BUILD" en_US.UTF-8
click_at $POINTER_COLUMN
T0=$(now)
TARGET=$(probe clock 9)  # its second begins at least 8 s from T0
type_target "$TARGET"
check "the target is typed ($TARGET)" eq "$(probe state | sed -n 's/^text=//p')" "$TARGET"
sleep_until "$T0" 7.5
check "not ended before the target" alive "$APP_PID"
END=$(wait_end "$APP_PID" 5 "$T0")
echo "       ended $END s after the clock was read"
check "ended after the target" approx "$END" 7.9
check "ended by the first check within that second" awk -v e="$END" 'BEGIN { exit !(e <= 11.0) }'
OTHER_END=$(wait_end "$OTHER_PID" 3 "$T0")
check "the other program is ended too ($OTHER_END s)" eval '[ "$OTHER_END" != never ]'
stop_all

echo "Image3: shutting down now"
start_other
start_program "$BUILD" en_US.UTF-8
T0=$(now)
click_at $IMAGE3
END=$(wait_end "$APP_PID" 3 "$T0")
check "the program is ended at once ($END s)" eval '[ "$END" != never ]'
OTHER_END=$(wait_end "$OTHER_PID" 3 "$T0")
check "the other program is ended too ($OTHER_END s)" eval '[ "$OTHER_END" != never ]'
stop_all

echo "Simplified Chinese; minimising; a close request from outside"
LANG_NOW=zh_CN.UTF-8
start_other
start_program "$BUILD" zh_CN.UTF-8
check "the caption is the Gb section's" eq "$(caption)" "$(setting Gb sh5 gb2312)"
check "the green skin" eq "$($PIXELS skin "$(shoot gb)" "$WX" "$WY" "$PICTURES" | cut -d' ' -f1)" skin_green
click_at $IMAGE1
sleep 0.5
# Without a window manager, Wine leaves a minimised window on the X screen.
check "Image1 minimises the window" grep -qx iconic=1 <(probe state)
T0=$(now)
probe close
END=$(wait_end "$APP_PID" 3 "$T0")
check "a close request ends the program ($END s)" eval '[ "$END" != never ]'
check "the other program lives on" alive "$OTHER_PID"
stop_all

echo "Traditional Chinese"
start_program "$BUILD" zh_TW.UTF-8
check "the caption is the Big5 section's" eq "$(caption)" "$(setting Big5 sh5 big5)"
check "the Traditional-Chinese skin" eq "$($PIXELS skin "$(shoot big5)" "$WX" "$WY" "$PICTURES" | cut -d' ' -f1)" skin_big5
stop_all

echo "without the font file and the settings file"
start_program "$WORK/bare" en_US.UTF-8
GEOMETRY=$(xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
check "the window still comes up" eq "$GEOMETRY" "245x112"
check "Text1 reads the layout's text" eq "$(probe state | sed -n 's/^text=//p')" "12:00:00"
check "the caption is empty" eq "$(caption)" ""
check "Image3 has no tool tip" no_tooltip_shows $IMAGE3
check "Label2 has no tool tip" no_tooltip_shows $POINTER_COLUMN
check "the read-outs are drawn in a substitute face" at_least "$($PIXELS readouts "$(shoot bare)" "$WX" "$WY" | sed -E 's/white=([0-9]+).*/\1/')" 50
stop_all

echo "$PASSED passed, $FAILED failed, in $(($(date +%s) - STARTED)) s (screenshots in build/windows/e2e)"
[ "$FAILED" -eq 0 ]
