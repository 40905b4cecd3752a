#!/usr/bin/env bash
# Screenshots of the address book on a virtual X server, into FOLDER (by
# default docs/): contacts imported from the phone fixtures into a book of its
# own, "zs" typed into the search (address-book-search.png), and the recipient
# chosen with Enter into the window's fields (address-book-recipient.png).
#   scripts/address_book_screenshots.sh [FOLDER]   with build/ as built
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-display "${1:-docs}"
fi
folder=$2
program=
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null && wait "$program" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
mkdir -p "$folder"
for card in tests/core/contacts/phones/*.vcf; do build/src/cli/quillora-print --import-contacts "$card" >/dev/null; done
printf '姓名,地址,邮编,电话,单位,分组\n张思远,天津市和平区南京路88号,300041,13800000002,,客户\n赵敏,杭州市西湖区文三路90号,310012,,某某科技有限公司,客户;会员\n' > "$work/office.csv"
build/src/cli/quillora-print --import-contacts "$work/office.csv" >/dev/null
cp data/samples/DL.ini "$work/QLR0.ini"

build/src/app/quillora "$work/QLR0.ini" &
program=$!

window=$(xdotool search --sync --onlyvisible --name Quillora | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key alt+a b
book=$(xdotool search --sync --onlyvisible --name "通讯录" | head -1)
xdotool windowfocus --sync "$book"
sleep 0.3
xdotool type --delay 80 "zs"
sleep 0.5
import -window "$book" "$folder/address-book-search.png"
xdotool key Return
sleep 0.7
import -window "$window" "$folder/address-book-recipient.png"
