#!/usr/bin/env bash
# Prints four envelopes (DL, C5, C6, ZL) on driver descriptions of every
# family the installed driver packages bring, in a private CUPS scheduler,
# and says per print which size, feed and type were chosen and what the
# driver received. With no arguments it takes a few descriptions of each
# family (those of the printers our users named, where installed); given
# lpadmin models (see `driver_survey --models`), those.
# Writes a table (tab-separated) to stdout and a summary to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target driver_survey >/dev/null
survey=build/bench/driver_survey

models=("$@")
if [ ${#models[@]} -eq 0 ]; then
  available=$("$survey" --models | awk '{print $1}')
  # A model each line: a pattern that picks the first match.
  while read -r pattern; do
    [ -z "$pattern" ] && continue
    found=$(grep -m1 -E "$pattern" <<<"$available" || true)
    if [ -n "$found" ]; then models+=("$found"); else echo "not installed: $pattern" >&2; fi
  done <<'LIST'
brlaser.drv/br7080d.ppd
brlaser.drv/brl2300d.ppd
foo2zjs.*HP-LaserJet_Pro_P1102.ppd
foo2zjs.*HP-LaserJet_M1005_MFP.ppd
hpcups.drv/hp-laserjet_pro_mfp_m126a.ppd
hpcups.drv/hp-deskjet_2130_series.ppd
hpcups.drv/hp-officejet_pro_8720.ppd
hpcups.drv/hp-ink_tank_wireless_410_series.ppd
postscript-hp.*hp-laserjet_4000_series-ps.ppd
postscript-hp.*hp-laserjet_400_m401-ps.ppd
Kyocera_Mita_FS-1020D_en.ppd
Kyocera/en/Kyocera_CS_250ci.ppd
KONICA_MINOLTA/KOC451UX.ppd
Sharp-MX-M260-ps.ppd
Ricoh.*SP_C250
Lexmark.*MS310
Brother/BR5250_2_GPL.ppd
Epson/epalm200.ppd
Oki/ok4350u1.ppd
escpr.*Epson-L3150_Series
escpr.*Epson-ET-2720
gutenprint.5.3://escp2-c88/expert
gutenprint.5.3://bjc-30/expert
gutenprint.5.3://escp2-et2750/expert
splix-samsung.drv/ml2160
splix-xerox.drv/ph3115.ppd
sample.drv/generic.ppd
sample.drv/generpcl.ppd
LIST
  models+=(everywhere)
fi

table=$(mktemp)
trap 'rm -f "$table"' EXIT
"$survey" "${models[@]}" | tee "$table"

# How many prints went through, how many the driver got on the size named,
# and how many went with a feed or a type of the program's choosing; the
# table says what each driver made of them.
awk -F'\t' 'NR == 1 { next }
$2 == "-" { noqueue++; next }
{
  prints++
  if ($4 == "") failed++
  if ($9 == "yes") right++
  else if ($9 == "NO") wrong++
  else if ($4 != "") unread++
  if ($5 !~ /^\(default/) feeds++
  if ($7 !~ /^\(default/) types++
  descriptions[$1] = 1
}
END {
  n = 0; for (d in descriptions) n++
  printf "queues: %d (models without a queue: %d); prints: %d, refused or failed: %d\n", n, noqueue, prints, failed > "/dev/stderr"
  printf "size received as named: %d, not as named: %d, not read back: %d\n", right, wrong, unread > "/dev/stderr"
  printf "with a feed chosen: %d, with a type chosen: %d\n", feeds, types > "/dev/stderr"
}' "$table"
