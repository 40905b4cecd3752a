#!/usr/bin/env bash
# Screenshots of the post office's check on a virtual X server, into FOLDER
# (by default docs/): the preview of a DL envelope with the standard margins,
# its zones shaded and the texts in them listed (postal-preview.png), and the
# address list window on a list with a 称谓 column (postal-list.png), and the
# second page of the window with its two margin commands (page2.png).
#   scripts/postal_screenshots.sh [FOLDER]   with build/ as built
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" --on-display "${1:-docs}"
fi
folder=$2
program=
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null && wait "$program" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$folder"
cp data/samples/DL.ini "$work/standard.ini"
# The recipient's postcode is of another province than the address.
build/src/cli/quillora-print --set Name1=张三 --set Addr1=北京市海淀区中关村大街1号 --set Postcode1=200080 \
  --set Name2=李四 --set Addr2=上海市浦东新区世纪大道100号 --set Postcode2=200120 \
  --write-settings "$work/QLR0.ini" "$work/standard.ini" >/dev/null

build/src/app/quillora "$work/QLR0.ini" &
program=$!
window=$(xdotool search --sync --onlyvisible --name Quillora | head -1)
xdotool windowfocus --sync "$window"
preview=$(xdotool search --sync --onlyvisible --name "^预览$" | head -1)
sleep 1.5
import -window "$preview" "$folder/postal-preview.png"
# The second page, with the margins for the post office beside the automatic ones.
xdotool windowfocus --sync "$window" key ctrl+Tab
sleep 0.5
# Without the status bar, which names the printer of whatever machine it runs on.
import -window "$window" -crop 620x306+0+0 +repage "$folder/page2.png"
xdotool windowfocus --sync "$window" key alt+x
wait "$program"

# The list on the margins for the post office, without the notice line:
# only the row with another province's postcode is warned of.
build/src/cli/quillora-print --size DL --gb-layout --set Name2=李四 --set Addr2=上海市浦东新区世纪大道100号 \
  --set Postcode2=200120 --write-settings "$work/post.ini" "$work/standard.ini" >/dev/null
printf '[Window]\nNoticeLine=0\n' >> "$work/post.ini"
printf '姓名,称谓,邮编,地址\n张三,亲启,100010,北京市东城区示例路1号\n李四,,200001,上海市黄浦区样板街2号\n王五,先生收,530000,广东省广州市越秀区示例路3号\n赵六,钧启,310012,浙江省杭州市西湖区文三路90号\n' > "$work/words.csv"
build/src/app/quillora "$work/post.ini" &
program=$!
window=$(xdotool search --sync --onlyvisible --name Quillora | head -1)
xdotool windowfocus --sync "$window" key alt+l
list=$(xdotool search --sync --onlyvisible --name "打印地址表" | head -1)
xdotool windowfocus --sync "$list" key alt+o
dialog=$(xdotool search --sync --onlyvisible --name "打开地址表" | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 30 "$work/words.csv"
xdotool key Return
sleep 1.5
xdotool windowfocus --sync "$list"
import -window "$list" "$folder/postal-list.png"
echo "wrote $folder/postal-preview.png, $folder/page2.png and $folder/postal-list.png"
