#!/usr/bin/env bash
# The garage paid for by a mission, end to end through the real game (about a minute): the
# mission showcase wins a course, which pays 1,300 into the stored progress of a fresh data
# folder; money from earlier sessions brings the savings to the two prices of the second bike
# (15,000 + 8,000). The game then starts on that folder, buys the Dune Runner in the garage by
# taps, rides it on the first map, goes back to the garage through the pause page, buys its police
# version, rides it again and sounds its siren. Prints the runs' figures and fails when a step did
# not happen. Usage: scripts/garage-run.sh [BUILD_DIR] (default build/release).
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

# Earlier sessions' money tops the savings up to the two prices; the player agreed to the advert
# consent before (the showcase skips the question), so the game goes from the map choice straight
# into the ride.
save="$build/tools/torusrider-save"
[[ -x "$save" ]] || { echo "garage-run: no save tool at $save" >&2; exit 2; }
record=$("$save" decode --store "$data" | python3 -c '
import json, sys
progress = json.load(sys.stdin)["SavedData_Analytics"]
progress["PlayerMoney"] = max(progress["PlayerMoney"], 23000)
progress["HasSelectedControls"] = True
print(json.dumps({"SavedData_Analytics": progress}))')
python3 - "$data/prefs.sqlite" "$("$save" encode "$record")" <<'PY'
import sqlite3, sys
store = sqlite3.connect(sys.argv[1])
store.execute("UPDATE prefs SET value = ? WHERE key = 'SavedData_Analytics'", (sys.argv[2].encode(),))
store.execute("INSERT OR REPLACE INTO prefs VALUES ('personalisation_granted', 0, 1)")
store.commit()
PY

# 2. Garage, the next vehicle (the Dune Runner), its price, drive, the first map, the
# interstitial's close, its card, ride; pause, main menu, garage (it opens on the Dune Runner),
# police upgrade, drive, the first map, the interstitial, the card, ride, siren (the taps are the
# buttons' centres in the 1280 x 720 window).
tap() { printf '%d touch down 0 %d %d\n%d touch up 0 %d %d\n' "$1" "$2" "$3" $(($1 + 1)) "$2" "$3"; }
{
  tap 40 640 344
  tap 60 805 84
  tap 80 1072 411
  tap 120 640 86
  tap 140 425 350
  tap 640 1262 702
  tap 660 525 380
  printf '680 key down W\n760 key up W\n'
  tap 800 76 600
  tap 840 500 392
  tap 900 640 344
  tap 920 1142 86
  tap 940 640 86
  tap 960 425 350
  tap 1460 1262 702
  tap 1480 525 380
  printf '1500 key down W\n1580 key up W\n1590 key tap Q\n'
} >"$data/taps.txt"
"$game" --headless --log-level error --frames 1610 --data-dir "$data" --input-script "$data/taps.txt" \
  --report "$data/garage.json" >/dev/null

python3 - "$data/mission.json" "$data/garage.json" <<'PY'
import json, sys
mission, garage = (json.load(open(path)) for path in sys.argv[1:3])
print(f"mission run: {mission['missions_won']} mission won, money {mission['money']}")
print(f"garage run: money {garage['money']}, unlocked {garage['unlocked']}, vehicle {garage['vehicle']}, "
      f"map {garage['map']}, {garage['speed_mph']:.1f} mph, police {garage['police']}, siren {garage['siren']}")
ok = (mission["missions_won"] >= 1 and mission["money"] > 0 and garage["money"] == 0
      and garage["vehicle"] == "Dune Runner" and "Dune Runner" in garage["unlocked"] and garage["map"] == 0
      and garage["police"] and garage["siren"] != "None" and garage["speed_mph"] > 5)
sys.exit(0 if ok else 1)
PY
