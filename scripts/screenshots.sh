#!/usr/bin/env bash
# Takes a screenshot of each page of the window, with the real fonts on a
# virtual X server, into FOLDER/page1.png and FOLDER/page2.png (by default
# docs/). The fields are filled in by typing, as a user would.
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

xdotool key alt+x
wait "$program"
echo "wrote $folder/page1.png and $folder/page2.png"
