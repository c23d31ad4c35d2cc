#!/bin/sh
# Records a windowed session under Xvfb (scripted window input, the wall clock's frame deltas),
# replays the recording headless and compares the two end reports (all but the frames' processor
# times). Prints the figures; exits non-zero when the reports differ.
#   scripts/record-replay.sh [FRAMES] [BUILD]   (defaults: 3600 frames, build/release or build/debug)
#   scripts/record-replay.sh prop [BUILD]
# "prop" rides from map 0's spawn into the roadside cone 75 m ahead at the window's fixed frame step
# (a screenshot run, so that the route is exact; the picture is of the moment after the knock), and
# also fails unless the bike knocked the prop loose.
set -eu
route=ride
if [ "${1:-}" = prop ]; then route=prop; frames=840; else frames=${1:-3600}; fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-}
if [ -z "$build" ]; then
    if [ -x "$here/build/release/app/torusrider" ]; then build=$here/build/release; else build=$here/build/debug; fi
fi
game=$build/app/torusrider
work=$(mktemp -d "${TMPDIR:-/tmp}/torusrider-record-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

if [ "$route" = prop ]; then
    # Menus by keyboard, the level-entry advert closed, full throttle, and a touch of the pad's
    # stick to the right at 30 mph puts the bike onto the cone at about 66 mph.
    {
        printf '10 key tap Return\n20 key tap Return\n40 key tap Return\n80 key tap Return\n410 key tap Return\n'
        printf '430 key down W\n470 key tap Return\n520 key tap Return\n'
        printf '650 controller plug 7 Xbox Wireless Controller\n700 axis 7 0 0.31\n706 axis 7 0 0\n'
    } > "$work/script.txt"
    pace="--screenshot $work/knock.png --at-frame $frames --window-size 640x360"
else
    # Menus by keyboard, a ride with steering, the camera, a pause, a focus loss and a pad.
    {
        printf '10 key tap Return\n20 key tap Return\n40 key tap Return\n80 key tap Return\n410 key tap Return\n'
        printf '430 key down W\n'
        f=600
        while [ "$f" -lt "$frames" ]; do
            printf '%d key down D\n%d key up D\n' "$f" $((f + 40))
            printf '%d key down A\n%d key up A\n' $((f + 200)) $((f + 230))
            printf '%d key tap V\n' $((f + 300))
            f=$((f + 600))
        done
        printf '900 key tap Escape\n960 key tap Escape\n'
        printf '1200 focus lost\n1230 focus gained\n1240 key down W\n'
        printf '1500 controller plug 7 Xbox Wireless Controller\n1510 axis 7 5 0.8\n1700 axis 7 5 0\n1710 controller unplug 7\n'
        printf '1720 key down W\n'
    } > "$work/script.txt"
    pace=
fi

start=$(date +%s)
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --log-level error --frames "$frames" --seed 21 \
    --data-dir "$work/data" --input-script "$work/script.txt" --record "$work/run.rec" \
    --report "$work/window.json" $pace
if [ "$route" = prop ] && [ -n "${KEEP_PICTURE:-}" ]; then cp "$work/knock.png" "$KEEP_PICTURE"; fi
mid=$(date +%s)
"$game" --log-level error --replay "$work/run.rec" --report "$work/replay.json"
end=$(date +%s)

python3 - "$work" "$((mid - start))" "$((end - mid))" "$route" <<'PY'
import json, sys
work, recorded, replayed, route = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
a = json.load(open(work + "/window.json"))
b = json.load(open(work + "/replay.json"))
deltas = []
size = 0
for line in open(work + "/run.rec"):
    size += len(line)
    if line.startswith("frame "):
        import struct
        deltas.append(struct.unpack(">f", bytes.fromhex(line.split()[2]))[0])
events = sum(1 for line in open(work + "/run.rec") if line.startswith("ev "))
print(f"recorded {len(deltas)} frames, {sum(deltas):.1f} s of frame time (delta {min(deltas)*1000:.1f}..{max(deltas)*1000:.1f} ms), "
      f"{events} input events, {size} bytes; window run {recorded} s, headless replay {replayed} s")
print(f"world_hash window {a.get('world_hash')} replay {b.get('world_hash')}; scene {a.get('scene')}, "
      f"vehicle {a.get('vehicle')}, position {a.get('position')}, money {a.get('money')}, "
      f"props knocked {a.get('props_knocked')}")
a.pop("frame_ms", None)
b.pop("frame_ms", None)
diff = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
if diff:
    print("reports differ in:", ", ".join(diff))
    for k in diff:
        print(f"  {k}: window {json.dumps(a.get(k))[:300]}\n  {k}: replay {json.dumps(b.get(k))[:300]}")
    sys.exit(1)
print("end reports identical (frame_ms aside)")
if route == "prop" and not a.get("props_knocked"):
    print("the bike did not knock the prop loose")
    sys.exit(1)
PY
