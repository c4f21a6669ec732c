#!/usr/bin/env bash
# The patch editor in the real program, on the test's own X server and in its
# own network namespace, driven with xdotool as an operator would:
#   open the editor from the settings menu, make the grid 16 x 8, choose RGB
#   and a serpentine numbering from universe 2, select every cell, apply,
#   set priority 150 and close the editor; an independent E1.31 receiver then
#   sees universe 2 at priority 150 carrying the stage's picture (the
#   settings lift every channel to grey 64). Save, new (the universe goes
#   quiet) and open bring the patch back.
# Controls are found on screenshots by their images.
set -u
program="$1"
tool="$2"
images="$(dirname "$program")/assets/images"
. "$(dirname "$0")/../program_session.sh"
program_workdir patche2e

program_settings <<'CONF'
[Debug]
QuickStart=1

[FX]
Brightness=2500
CONF

program_start "$program"
fail() { echo "FAILED: $*"; [ -n "${PATCH_E2E_KEEP:-}" ] && import -window root "$PATCH_E2E_KEEP"; echo "--- program output"; tail -n 30 out.txt; exit 1; }

window=$(program_window 180)
[ -n "$window" ] || program_fail "the program's window did not appear"

shot() { import -window root shot.png; }
# find_icon IMAGE [left top right bottom]: sets FX FY FW FH and the centre CX CY.
find_icon() { icon_in shot.png "$tool" "$images/$1" "${@:2}"; }
wait_icon() {
  for _ in $(seq 1 60); do
    shot
    find_icon "$@" && return 0
    sleep 0.5
  done
  fail "$1 is not on the screen"
}
click_at() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 1; }
# Waits until the screen differs from before.png in more than a few pixels
# (a popup has opened).
wait_change() {
  for _ in $(seq 1 60); do
    import -window root after.png
    n=$(compare -metric AE before.png after.png null: 2>&1 | cut -d' ' -f1)
    [ "${n%%.*}" -gt 2000 ] 2>/dev/null && return 0
    sleep 0.3
  done
  fail "$1 did not open"
}
# A number field: its keypad takes the typed digits, Return closes it.
type_into() {
  import -window root before.png
  click_at "$1" "$2"
  wait_change "the keypad of the field at $1, $2"
  sleep 0.5
  xdotool type --delay 150 "$3"
  sleep 0.3
  xdotool key Return
  sleep 1
}
# The show file dialog: the path typed into its name field.
file_dialog() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no \"$1\" dialog"
  sleep 1
  xdotool type --delay 50 "$2"
  xdotool key Return
}
settings_row() {
  wait_icon IconSettings.png
  click_at "$CX" "$CY"
  wait_icon "$1"
  click_at "$CX" "$CY"
}

# 1. The editor from the settings menu; the tool bar is the band of Close Patch.
settings_row IconLampDimmer.png
wait_icon IconClose.png
toolY=$CY
right=$((FX + FW + 8))
closeX=$CX
toolBand="0 $((toolY - 40)) 99999 $((toolY + 40))"
# The settings menu may stay open beside its button: a click on the empty
# part of the tool bar closes it and does nothing else.
click_at $((closeX - 100)) "$toolY"
find_icon IconGridResize.png $toolBand || fail "the reset-view button is not in the tool bar"
type_into $((FX + FW + 8 + 15)) "$toolY" 16
shot
find_icon IconX.png $toolBand || fail "the times sign is not in the tool bar"
type_into $((FX + FW + 8 + 15)) "$toolY" 8
shot
find_icon IconApplyButton.png $toolBand || fail "the tool bar's Apply is missing"
click_at "$CX" "$CY"

# 2. The address bar: priority 150, RGB, start universe 2, serpentine rows.
shot
find_icon IconPriority.png 0 $((toolY + 40)) 99999 99999 || fail "the priority label is missing"
addrY=$CY
left=$((FX - 8))
addrBand="0 $((addrY - 40)) 99999 $((addrY + 40))"
type_into $((FX + FW + 8 + 15)) "$addrY" 150
shot
find_icon IconAddress_TL_ZZ_H.png $addrBand || fail "the numbering-mode button is missing"
numberingX=$CX
numberingY=$CY
# The start-port field ends 8 pixels before the numbering button; the
# start-universe field ends 8 pixels before the divider that precedes it.
# Fields are 40 pixels high: 3 pixels below the top edge their flat gloss
# runs above the digits.
portLeft=$("$tool" runleft shot.png $((FX - 8 - 3)) $((addrY - 17))) || fail "no start-port field"
dividerWidth=$(identify -format %w "$images/IconAddressDivider.png")
type_into $((portLeft - 8 - dividerWidth - 8 - 15)) "$addrY" 2
click_at "$numberingX" "$numberingY"
wait_icon IconAddress_TL_SN_H.png
click_at "$CX" "$CY"
shot
find_icon IconLampDimmer.png $addrBand || fail "the fixture-type button is missing"
click_at "$CX" "$CY"
wait_icon IconLampRGB.png
click_at "$CX" "$CY"

# 3. Every cell: a drag from below-left of the grid to above-right of it.
xdotool mousemove $((left + 6)) $((addrY - 36)) mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((left + 6 + (right - left - 12) * i / 8)) $((addrY - 36 - (addrY - toolY - 72) * i / 8))
  sleep 0.1
done
xdotool mouseup 1
sleep 1
shot
find_icon IconApplyButton.png $addrBand || fail "the address bar's Apply is missing"
click_at "$CX" "$CY"
sleep 1

# 4. Closing the editor installs the patch.
click_at "$closeX" "$toolY"
got=$("$tool" listen 2 150 20000) || fail "no universe 2 at priority 150 on the wire: $got"
echo "after closing the editor: universe 2 $got"
read -r slots low high <<<"$(sed 's/[a-z]*=//g' <<<"$got")"
[ "$slots" = 384 ] || fail "universe 2 carries $slots slots, not 16 x 8 RGB = 384"
[ "$low" -ge 60 ] && [ "$high" -le 80 ] || fail "the slots are not the stage's grey picture: $got"

# 5. Save, new, open.
settings_row IconSaveFile.png
file_dialog "Save Show" "$workdir/rig.xml"
for _ in $(seq 1 40); do [ -s rig.xml ] && break; sleep 0.5; done
[ -s rig.xml ] || fail "the show was not saved"
patchLine=$(grep -m1 '<Patch ' rig.xml)
for attribute in 'Priority="150"' 'Width="16"' 'Height="8"'; do
  grep -q "$attribute" <<<"$patchLine" || fail "the saved show holds another patch: $patchLine"
done
[ "$(grep -c '<Lamp ' rig.xml)" = 128 ] || fail "the saved show holds $(grep -c '<Lamp ' rig.xml) lamps, not 128"

settings_row IconNewFile.png
sleep 2
"$tool" silent 2 2500 || fail "universe 2 still goes out after a new show"

settings_row IconOpenFile.png
file_dialog "Open Show" "$workdir/rig.xml"
got=$("$tool" listen 2 150 20000) || fail "the opened show does not send universe 2 at priority 150: $got"
echo "after opening the show: universe 2 $got"
read -r slots low high <<<"$(sed 's/[a-z]*=//g' <<<"$got")"
[ "$slots" = 384 ] || fail "the opened patch sends $slots slots"
exit 0
