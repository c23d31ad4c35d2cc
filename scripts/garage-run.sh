#!/usr/bin/env bash
# The garage paid for by a mission, end to end through the real game (about a minute): the
# mission showcase wins a course, which pays 1,300 into the stored progress of a fresh data
# folder; the game then starts on that folder, buys the police version of the first bike in the
# garage by taps, rides it on the first map and sounds its siren. Prints the two runs' figures
# and fails when a step did not happen. Usage: scripts/garage-run.sh [BUILD_DIR] (default
# build/release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build/release"}
game="$build/app/torusrider"
[[ -x "$game" ]] || { echo "garage-run: no game at $game (build it first)" >&2; exit 2; }
data=$(mktemp -d)
[[ -z "${TR_KEEP:-}" ]] || echo "garage-run: data in $data"
trap '[[ -n "${TR_KEEP:-}" ]] || rm -rf "$data"' EXIT

# 1. The showcase's won course pays (its win panel closes by frame 1600).
"$game" --demo missions --headless --log-level error --frames 1600 --data-dir "$data" \
  --report "$data/mission.json" >/dev/null

# The player agreed to the advert consent before (the showcase skips the question), so the game
# goes from the map choice straight into the ride.
python3 - "$data/prefs.sqlite" <<'PY'
import sqlite3, sys
store = sqlite3.connect(sys.argv[1])
store.execute("INSERT OR REPLACE INTO prefs VALUES ('personalisation_granted', 0, 1)")
store.commit()
PY

# 2. Garage, police upgrade, drive, the first map, the interstitial's close, the first card, ride,
# siren (the taps are the buttons' centres in the 1280 x 720 window).
tap() { printf '%d touch down 0 %d %d\n%d touch up 0 %d %d\n' "$1" "$2" "$3" $(($1 + 1)) "$2" "$3"; }
{
  tap 40 640 344
  tap 60 1142 86
  tap 80 640 86
  tap 100 425 350
  tap 600 1262 702
  tap 620 295 380
  printf '640 key down W\n720 key up W\n730 key tap Q\n'
} >"$data/taps.txt"
"$game" --headless --log-level error --frames 750 --data-dir "$data" --input-script "$data/taps.txt" \
  --report "$data/garage.json" >/dev/null

python3 - "$data/mission.json" "$data/garage.json" <<'PY'
import json, sys
mission, garage = (json.load(open(path)) for path in sys.argv[1:3])
print(f"mission run: {mission['missions_won']} mission won, money {mission['money']}")
print(f"garage run: money {garage['money']}, unlocked {garage['unlocked']}, vehicle {garage['vehicle']}, "
      f"{garage['speed_mph']:.1f} mph, police {garage['police']}, siren {garage['siren']}")
ok = (mission["missions_won"] >= 1 and mission["money"] > 0 and garage["money"] == mission["money"] - 1000
      and garage["police"] and garage["siren"] != "None" and garage["speed_mph"] > 5)
sys.exit(0 if ok else 1)
PY
