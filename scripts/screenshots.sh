#!/usr/bin/env bash
# Takes a screenshot of each page of the window, of its sizes menu open and
# of its printer dialog, with the real fonts on a virtual X server, into
# FOLDER/page1.png, FOLDER/page2.png, FOLDER/sizes-menu.png and
# FOLDER/printers.png (by default docs/). The fields are
# filled in by typing, as a user would; the printers are those of the CUPS
# scheduler in use (CUPS_SERVER).
#   scripts/screenshots.sh [FOLDER]             installs, builds, then shoots
#   scripts/screenshots.sh --built [FOLDER]     with build/src/app/quillora as built
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--on-display" ]; then
  shift
else
  if [ "${1:-}" = "--built" ]; then
    shift
  else
    scripts/setup.sh
    cmake -S . -B build -G Ninja
    cmake --build build -j "$(nproc)" --target quillora
  fi
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-display "${1:-docs}"
fi
folder=$1

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
mkdir -p "$folder"

build/src/app/quillora "$settings/QLR0.ini" &
program=$!
window=$(xdotool search --sync --onlyvisible --name Quillora | head -1)
# There is no window manager to hand out the focus.
xdotool windowfocus --sync "$window"
sleep 0.5

type_into_next() {  # Tab to the next field, then type
  xdotool key Tab
  xdotool type --delay 60 "$1"
}

# At start the tab strip has the focus; the first Tab goes to the recipient's name.
type_into_next "张三"
type_into_next "北京市海淀区中关村大街1号"
type_into_next "100080"
type_into_next "李四"
type_into_next "上海市浦东新区世纪大道100号"
type_into_next "200120"
sleep 0.5
import -window "$window" "$folder/page1.png"

# Back to the tab strip (Tab past the two buttons), then to the second page.
xdotool key Tab Tab Tab Right
type_into_next "220"
type_into_next "110"
# Tab to the automatic margins button and press it.
for _ in $(seq 11); do xdotool key Tab; done
xdotool key space
sleep 0.5
import -window "$window" "$folder/page2.png"

# The sizes menu open, with the whole menu bar; the screen is black around
# the window and its menu, as no window manager draws a desktop.
xdotool windowfocus --sync "$window" key alt+s
sleep 0.5
import -window root png:- | convert - -trim +repage "$folder/sizes-menu.png"
xdotool key Escape
sleep 0.3

# The printer dialog from its menu item, then closed without a choice.
xdotool windowfocus --sync "$window" key alt+r
dialog=$(xdotool search --sync --onlyvisible --name "选择打印机" | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
import -window "$dialog" "$folder/printers.png"
xdotool key Escape
sleep 0.3

xdotool windowfocus --sync "$window" key alt+x
wait "$program"
echo "wrote $folder/page1.png, $folder/page2.png, $folder/sizes-menu.png and $folder/printers.png"
