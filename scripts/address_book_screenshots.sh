#!/usr/bin/env bash
# Screenshots of the address book on a virtual X server, into FOLDER (by
# default docs/): contacts imported from the phone fixtures into a book of its
# own, "zs" typed into the search (address-book-search.png), and the recipient
# chosen with Enter into the window's fields (address-book-recipient.png), the
# office's senders (address-book-senders.png), the default one put into the
# sender's fields (address-book-sender.png), and every contact chosen and
# opened in the list window to print (address-book-print.png).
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
# The office's departments; the window's senders dialog adds them one by one.
sqlite3 "$XDG_DATA_HOME/quillora/contacts.sqlite" \
  "INSERT INTO senders (label, name, address, postcode, is_default) VALUES
     ('办公室', '某某科技有限公司办公室', '北京市东城区东直门南大街1号', '100007', 0),
     ('销售部', '某某科技有限公司销售部', '上海市浦东新区世纪大道100号', '200120', 1);"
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

xdotool windowfocus --sync "$window"
xdotool key alt+b
book=$(xdotool search --sync --onlyvisible --name "通讯录" | head -1)
xdotool windowfocus --sync "$book"
sleep 0.3
xdotool key alt+m
senders=$(xdotool search --sync --onlyvisible --name "^发信人$" | head -1)
sleep 0.5
import -window "$senders" "$folder/address-book-senders.png"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$book"
xdotool key alt+s
sleep 0.7
import -window "$window" "$folder/address-book-sender.png"

xdotool windowfocus --sync "$window"
xdotool key alt+b
book=$(xdotool search --sync --onlyvisible --name "通讯录" | head -1)
xdotool windowfocus --sync "$book"
sleep 0.3
xdotool key Tab Tab ctrl+a
sleep 0.3
xdotool key alt+p
list=$(xdotool search --sync --onlyvisible --name "地址表" | head -1)
sleep 1.5
import -window "$list" "$folder/address-book-print.png"
