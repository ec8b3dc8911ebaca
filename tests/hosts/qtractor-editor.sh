#!/usr/bin/env bash
# The LV2 editor in Qtractor's GUI, driven by a person's mouse and keyboard (XTEST, through xdotool) on a desktop
# with a click-to-focus window manager, where every click moves the X focus to Qtractor's window and Qtractor
# embeds our window in its own. It opens a session with one audio track holding the plug-in, opens the editor
# from the track's plug-in list, and does a musician's first minute: a drag, a value typed after a double-click,
# presets saved under typed names, Ctrl+Z, a resize of Qtractor's plug-in window, closing and reopening it. What
# it reads back is what the user keeps, the preset files the editor writes. It prints a table and exits 0 only
# when every row passed. Qtractor's menu, track list and window buttons are found by position on this desktop, so
# this is run by hand, not by the test command:
#   tests/outsidehosts/run-on-desktop.sh tests/hosts/qtractor-editor.sh LV2_FOLDER [PICTURE_FOLDER]
# LV2_FOLDER holds Vantaro.lv2; PICTURE_FOLDER, when given, receives a screenshot of each step.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 LV2_FOLDER [PICTURE_FOLDER]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ] || [ -z "${JACK_DEFAULT_SERVER:-}" ]; then
    echo "qtractor-editor: needs a desktop and a JACK server: run it through tests/outsidehosts/run-on-desktop.sh" >&2
    exit 2
fi
for tool in qtractor xdotool xwininfo xprop import convert python3; do
    command -v "$tool" >/dev/null || { echo "qtractor-editor: $tool is missing" >&2; exit 2; }
done

lv2_folder=$(realpath "$1")
pictures=${2:-}
[ -z "$pictures" ] || { mkdir -p "$pictures"; pictures=$(realpath "$pictures"); }

# A rebuild replaces the bundle for a moment: wait for it rather than fail on a missing library.
bundle="$lv2_folder/Vantaro.lv2"
for _ in $(seq 60); do
    [ -f "$bundle/manifest.ttl" ] && [ -f "$bundle/libVantaro.so" ] && break
    sleep 2
done
[ -f "$bundle/libVantaro.so" ] || { echo "qtractor-editor: no built bundle in $lv2_folder" >&2; exit 2; }

work=$(mktemp -d)
qtractor_pid=""
cleanup() {
    [ -z "$qtractor_pid" ] || { kill "$qtractor_pid" 2>/dev/null || true; wait "$qtractor_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

home="$work/home" presets="$work/presets" session="$work/session"
mkdir -p "$home/.config/rncbc.org" "$work/lv2" "$presets" "$session" "$work/runtime"
chmod 700 "$work/runtime"
ln -s "$bundle" "$work/lv2/Vantaro.lv2"

# Qtractor's own settings: the plug-in's output goes to our log instead of Qtractor's message pane (so that an
# assertion or an X error there is seen), Qtractor's messages go to a file too, and no auto-save writes beside us.
cat > "$home/.config/rncbc.org/Qtractor.conf" <<EOF
[AutoSave]
Enabled=false

[Options]
Display\\StdoutCapture=false
Logging\\MessagesLog=true
Logging\\MessagesLogPath=$work/messages.log
EOF

# The session, in the format Qtractor 0.9.31 saves: one audio track on the master bus with the plug-in inserted,
# its editor to open at a place that leaves room to drag it larger on a 1600 x 1000 screen.
cat > "$session/vantaro.qtr" <<EOF
<!DOCTYPE qtractorSession>
<session name="vantaro" version="Qtractor 0.9.31">
 <properties>
  <directory>$session</directory>
  <sample-rate>48000</sample-rate>
 </properties>
 <devices>
  <audio-engine>
   <audio-bus name="Master" mode="duplex">
    <channels>2</channels>
    <auto-connect>1</auto-connect>
   </audio-bus>
  </audio-engine>
 </devices>
 <tracks>
  <track name="Track 1" type="audio">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <plugins>
    <plugin type="LV2">
     <filename>https://vantaro.example/plugins/vantaro</filename>
     <index>0</index>
     <label>Vantaro</label>
     <activated>1</activated>
     <editor-pos>700,60</editor-pos>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
EOF

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
XDG_RUNTIME_DIR="$work/runtime" LV2_PATH="$work/lv2" VANTARO_PRESET_DIR="$presets" \
    timeout -k 5 900 qtractor "$session/vantaro.qtr" > "$work/qtractor.log" 2>&1 &
qtractor_pid=$!

# --- the table -------------------------------------------------------------------------------------------------
names=() results=() observations=()
row() { names+=("$1"); results+=("$2"); observations+=("$3"); }

# --- the desktop -----------------------------------------------------------------------------------------------
pause() { sleep 0.6; }
picture() { [ -z "$pictures" ] || import -window root "$pictures/qtractor-$1.png"; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
running() { kill -0 "$qtractor_pid" 2>/dev/null; }

wait_for() {   # regex seconds -> the window's id, or nothing
    local id
    for _ in $(seq $(($2 * 5))); do
        id=$(visible "$1")
        [ -n "$id" ] && { echo "$id"; return; }
        running || return 0
        sleep 0.2
    done
}

# A window's inside on the screen ("x y w h"), and the frame the window manager put around it.
client() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
frame() { client "$(xwininfo -tree -id "$1" 2>/dev/null | awk '/Parent window id/{print $4}')"; }

# Our editor's own X window: the one window Qtractor's plug-in window holds.
editor_in() {
    local child
    child=$(xwininfo -tree -id "$1" 2>/dev/null | awk '/^ +0x[0-9a-f]+ /{print $1; exit}')
    if [ -n "$child" ]; then client "$child"; else echo; fi
}

# Where a point of the editor's layout is on the screen: the content is shown whole, scaled by the smaller of the
# two ratios and centred in the window (ex ey ew eh).
at() {
    python3 -c "
x, y, w, h, lx, ly = $ex, $ey, $ew, $eh, $1, $2
s = min(w / 360, h / 488)
print(round(x + (w - 360 * s) / 2 + lx * s), round(y + (h - 488 * s) / 2 + ly * s))"
}
click_at() { read -r px py < <(at "$1" "$2"); xdotool mousemove "$px" "$py" click 1; }
drag() {   # from x y to x y, on the screen, as a hand moves
    xdotool mousemove "$1" "$2" mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        sleep 0.03
        xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    done
    sleep 0.1
    xdotool mouseup 1
}

# On the presets page: "save as", a typed name, Return; the file the editor wrote, waited for.
save_as() {
    local file="$presets/$1.vantaro"
    click_at 48 68
    pause
    xdotool type --delay 40 "$1"
    xdotool key Return
    for _ in $(seq 50); do [ -f "$file" ] && break; sleep 0.1; done
    [ -f "$file" ] && echo "$file"
    return 0
}
param() {
    python3 -c "
import sys, xml.etree.ElementTree as x
for p in x.parse(sys.argv[1]).getroot().iter('PARAM'):
    if p.get('id') == sys.argv[2]: print(float(p.get('value')))" "$1" "$2" 2>/dev/null || true
}
is() { python3 -c "import sys; sys.exit(0 if $1 else 1)"; }

# Something is drawn in the editor's window: not one flat colour.
drawn() {
    local shot="$work/shot.png"
    import -window root "$shot"
    is "$(convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -format '%[fx:standard_deviation]' info:) > 0.02"
}

# Qtractor's main window and the plug-in's entry in the track list, where a double-click opens the editor (the
# entry's place in a main window of 1024 x 768 on this desktop, found on a screenshot). Qtractor now and then
# takes a double-click for a click that selects the entry: a person tries again.
open_editor() {
    local id
    read -r mx my _ _ < <(client "$main")
    for _ in 1 2 3; do
        xdotool mousemove $((mx + 179)) $((my + 179)) click --repeat 2 --delay 80 1
        id=$(wait_for '^Vantaro - Track 1' 6)
        [ -n "$id" ] && { sleep 1.5; echo "$id"; return; }
    done
    return 0
}

# --- Qtractor starts, the editor opens -------------------------------------------------------------------------
# Without an ALSA sequencer Qtractor's engine cannot start; it says so in a dialog, which is answered, and the
# session opens all the same, with the plug-in instantiated but not run.
main=""
for _ in $(seq 300); do
    main=$(visible 'vantaro\.qtr')
    [ -n "$main" ] && break
    running || break
    error=$(visible '^Error')
    if [ -n "$error" ]; then
        xdotool windowactivate --sync "$error" 2>/dev/null || true
        xdotool key Return
    fi
    sleep 0.2
done
sleep 2

window=""
[ -z "$main" ] || window=$(open_editor)
picture opened

if [ -z "$main" ]; then
    row "the editor shows" FAIL "Qtractor opened no main window for the session"
elif [ -z "$window" ]; then
    row "the editor shows" FAIL "no plug-in window after three double-clicks on the track's entry"
else
    read -r _ _ tw th < <(client "$window")
    read -r ex ey ew eh < <(editor_in "$window")
    if [ "$ew" -ge 360 ] && [ "$eh" -ge 488 ] && [ "$ew" = "$tw" ] && [ "$eh" = "$th" ] && drawn "$ex" "$ey" "$ew" "$eh"; then
        row "the editor shows" pass "${ew}x${eh}, filling Qtractor's ${tw}x${th} window, drawn"
    else
        row "the editor shows" FAIL "editor ${ew}x${eh} in Qtractor's ${tw}x${th} window (drawn: $(drawn "$ex" "$ey" "$ew" "$eh" && echo yes || echo no))"
    fi
fi

if [ -n "$window" ]; then
    # A value typed after a double-click on its text.
    read -r px py < <(at 297 91)
    xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
    pause
    xdotool type --delay 40 500
    xdotool key Return
    pause

    # spray from the middle of its track to past its left end
    read -r fx fy < <(at 186 143)
    read -r gx gy < <(at 96 143)
    drag "$fx" "$fy" "$gx" "$gy"
    pause
    picture typed

    # A click on the plug-in window's title bar moves the focus to Qtractor's window: the name field that "save
    # as" opens must still get the keys.
    read -r fx fy fw _ < <(frame "$window")
    xdotool mousemove $((fx + fw / 3)) $((fy + 10)) click 1
    pause
    click_at 262 32
    pause
    first=$(save_as "typed in qtractor")
    pause
    if [ -z "$first" ]; then
        row "drag spray to its left end" FAIL "no preset to read it from"
        row "double-click size, type 500, Return" FAIL "no preset to read it from"
        row "save as with a typed name" FAIL "no \"typed in qtractor.vantaro\" in the preset folder"
    else
        spray=$(param "$first" spray) size=$(param "$first" size)
        is "${spray:-1} < 0.05" && result=pass || result=FAIL
        row "drag spray to its left end" "$result" "spray ${spray:-missing} in the saved preset"
        is "${size:-0} == 500" && result=pass || result=FAIL
        row "double-click size, type 500, Return" "$result" "size ${size:-missing} in the saved preset"
        row "save as with a typed name" pass "\"typed in qtractor.vantaro\" written"
    fi

    # A neutral click on the page, Ctrl+Z, and a second name: the drag undone, the typed value kept.
    click_at 180 92
    pause
    xdotool key ctrl+z
    pause
    second=$(save_as "undone in qtractor")
    pause
    if [ -z "$second" ]; then
        row "Ctrl+Z undoes the drag" FAIL "no \"undone in qtractor.vantaro\" written"
    else
        spray=$(param "$second" spray) size=$(param "$second" size)
        is "${spray:-0} == 0.5 and ${size:-0} == 500" && result=pass || result=FAIL
        row "Ctrl+Z undoes the drag" "$result" "second preset: spray ${spray:-missing}, size ${size:-missing}"
    fi

    # The musician drags the bottom-right corner of Qtractor's plug-in window (where openbox puts its grip) to
    # about twice the size: our window follows, and the scaled content still takes the clicks.
    hints=$(xprop -id "$window" WM_NORMAL_HINTS || true)
    minimum=$(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    maximum=$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    if [ -n "$maximum" ] && [ "$maximum" = "$minimum" ]; then
        row "resize Qtractor's plug-in window" skip "Qtractor gives the window a fixed size ($maximum)"
    else
        read -r fx fy fw fh < <(frame "$window")
        drag $((fx + fw - 12)) $((fy + fh - 3)) $((fx + fw - 12 + 360)) $((fy + fh - 3 + 312))
        sleep 1.5
        read -r _ _ rw rh < <(client "$window")
        read -r ex ey ew eh < <(editor_in "$window")
        picture resized
        if [ "$rw" -le $((tw + 100)) ] || [ "$rh" -le $((th + 100)) ]; then
            row "resize Qtractor's plug-in window" FAIL "the drag left Qtractor's window at ${rw}x${rh} (from ${tw}x${th}; minimum ${minimum:-none})"
        elif [ "$ew" != "$rw" ] || [ "$eh" != "$rh" ]; then
            row "resize Qtractor's plug-in window" FAIL "Qtractor's window ${rw}x${rh}, the editor's stayed ${ew}x${eh}"
        elif [ -z "$(save_as "resized in qtractor")" ]; then
            row "resize Qtractor's plug-in window" FAIL "${ew}x${eh}, but \"save as\" at the scaled places wrote nothing"
        else
            row "resize Qtractor's plug-in window" pass "${tw}x${th} -> ${ew}x${eh}, editor fills it; \"save as\" there wrote its file"
        fi
        tw=$rw th=$rh
        pause
    fi

    # Closed with the window's close button (the rightmost of openbox's title buttons) and opened again.
    read -r fx fy fw _ < <(frame "$window")
    xdotool mousemove $((fx + fw - 12)) $((fy + 10)) click 1
    for _ in $(seq 50); do [ -z "$(visible '^Vantaro - Track 1')" ] && break; sleep 0.1; done
    if [ -n "$(visible '^Vantaro - Track 1')" ]; then
        row "close and reopen the editor" FAIL "the close button left the plug-in window open"
    else
        window=$(open_editor)
        picture reopened
        if [ -z "$window" ]; then
            row "close and reopen the editor" FAIL "no plug-in window after three double-clicks on the track's entry"
        else
            read -r _ _ rw rh < <(client "$window")
            read -r ex ey ew eh < <(editor_in "$window")
            read -r fx fy fw fh < <(frame "$window")
            minimum=$(xprop -id "$window" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' || true)
            seen="${ew}x${eh} in Qtractor's ${rw}x${rh} (closed at ${tw}x${th}; Qtractor's minimum now ${minimum:-none})"
            # Sensible: at least the editor's own size, the editor filling the window with its content's
            # proportions (no strip beside it), and on the screen.
            if [ "$ew" -lt 360 ] || [ "$eh" -lt 488 ] || [ "$ew" != "$rw" ] || [ "$eh" != "$rh" ] \
               || [ $((ew * 488 - eh * 360)) -gt 976 ] || [ $((eh * 360 - ew * 488)) -gt 976 ] \
               || [ $((fx + fw)) -gt 1600 ] || [ $((fy + fh)) -gt 1000 ] || [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ]; then
                row "close and reopen the editor" FAIL "$seen"
            else
                click_at 262 32
                pause
                if [ -z "$(save_as "reopened in qtractor")" ]; then
                    row "close and reopen the editor" FAIL "$seen; \"save as\" in it wrote nothing"
                else
                    row "close and reopen the editor" pass "$seen; \"save as\" in it wrote its file"
                fi
            fi
        fi
    fi
else
    for name in "drag spray to its left end" "double-click size, type 500, Return" "save as with a typed name" \
                "Ctrl+Z undoes the drag" "resize Qtractor's plug-in window" "close and reopen the editor"; do
        row "$name" FAIL "not reached: no editor"
    done
fi

# --- Qtractor quits through its File menu ("Exit", its mnemonic x) ---------------------------------------------
ended="Qtractor had ended by itself"
if running && [ -n "$main" ]; then
    read -r mx my _ _ < <(client "$main")
    xdotool mousemove $((mx + 20)) $((my + 8)) click 1
    pause
    xdotool key x
    for _ in $(seq 100); do running || break; sleep 0.2; done
    if running; then
        ended="Qtractor did not exit from its menu within 20 s (killed)"
        kill "$qtractor_pid" 2>/dev/null || true
    else
        ended="Qtractor exited from its menu"
    fi
fi
wait "$qtractor_pid" 2>/dev/null || true
qtractor_pid=""

touch "$work/messages.log"
faults=$(grep -hE 'JUCE Assertion failure|Leaked objects|X Error|BadAtom|BadWindow' "$work/qtractor.log" "$work/messages.log" | head -3 || true)
if [ -z "$faults" ]; then
    row "no faults in Qtractor's output" pass "$ended; no assertion, leak or X error"
else
    row "no faults in Qtractor's output" FAIL "$(tr '\n' ' ' <<<"$faults")"
fi

# --- the table -------------------------------------------------------------------------------------------------
echo
if grep -q "engine could not be started" "$work/messages.log"; then
    echo "note: Qtractor's audio/MIDI engine did not start ($(grep -ho '/dev/snd/seq failed[^"]*' "$work/qtractor.log" | head -1 || echo 'see its log')): the plug-in ran in Qtractor without audio"
fi
status=0
printf '%-38s %-5s %s\n' "action" "" "observed"
for i in "${!names[@]}"; do
    printf '%-38s %-5s %s\n' "${names[$i]}" "${results[$i]}" "${observations[$i]}"
    [ "${results[$i]}" != FAIL ] || status=1
done
[ "$status" = 0 ] || { echo; echo "Qtractor's output:"; sed 's/^/  /' "$work/qtractor.log" | tail -20; }
exit "$status"
