#!/usr/bin/env bash
# Every mission kind won and lost on both maps by the autopilot, through the real game on the real
# bike (headless): 16 runs, each on a fresh data folder, each riding to the nearest marker of its
# kind by road and ending once that mission is decided. From the mission's start to the run's end
# a won mission must raise the money by exactly its reward and a lost one by nothing and count no
# win; beside that only the drift bonuses the HUD showed are paid (a slide scoring above 50 pays its
# score, in a mission or out of one: braking hard slides the rear wheel too). Prints one line per run and fails when a run did not give the
# expected result. Map 1 is opened in the save first, as a player who bought it would have it.
# Usage: scripts/mission-runs.sh [BUILD_DIR] (default build/release). MISSION_RUN_SEED (default 5),
# MISSION_RUN_FRAMES (the cap of one run, default 40000), MISSION_RUN_JOBS (runs at once, default 4),
# TR_KEEP=1 keeps the data folders.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build/release"}
game="$build/app/torusrider"
save="$build/tools/torusrider-save"
seed=${MISSION_RUN_SEED:-5}
frames=${MISSION_RUN_FRAMES:-40000}
jobs=${MISSION_RUN_JOBS:-4}
[[ -x "$game" ]] || { echo "mission-runs: no game at $game (build it first)" >&2; exit 2; }
[[ -x "$save" ]] || { echo "mission-runs: no save tool at $save (build it first)" >&2; exit 2; }
[[ "$seed" =~ ^[0-9]+$ && "$frames" =~ ^[0-9]+$ && "$jobs" =~ ^[1-9][0-9]*$ ]] ||
  { echo "mission-runs: MISSION_RUN_SEED, MISSION_RUN_FRAMES and MISSION_RUN_JOBS must be whole numbers" >&2; exit 2; }
work=$(mktemp -d)
[[ -z "${TR_KEEP:-}" ]] || echo "mission-runs: data in $work"
trap '[[ -n "${TR_KEEP:-}" ]] || rm -rf "$work"' EXIT

# A fresh store (two frames of the game create it), then the progress of a player who chose the
# controls, agreed to the advert consent and bought the second map.
fresh="$work/fresh"
mkdir -p "$fresh"
"$game" --headless --log-level error --frames 2 --data-dir "$fresh" >/dev/null
record='{"SavedData_Analytics": {"HasSelectedControls": true, "mapPurchased": true}}'
python3 - "$fresh/prefs.sqlite" "$("$save" encode "$record")" <<'PY'
import sqlite3, sys
store = sqlite3.connect(sys.argv[1])
store.execute("INSERT OR REPLACE INTO prefs VALUES ('SavedData_Analytics', 2, ?)", (sys.argv[2].encode(),))
store.execute("INSERT OR REPLACE INTO prefs VALUES ('personalisation_granted', 0, 1)")
store.commit()
PY
start_money=$("$save" decode --store "$fresh" | python3 -c 'import json, sys; print(json.load(sys.stdin)["SavedData_Analytics"]["PlayerMoney"])')

run() {  # map kind outcome
  local dir="$work/map$1-$2-$3"
  cp -r "$fresh" "$dir"
  local lose=()
  [[ "$3" == lose ]] && lose=(--autopilot-lose)
  "$game" --headless --autopilot --autopilot-map "$1" --autopilot-mission "$2" "${lose[@]}" --seed "$seed" \
    --frames "$frames" --log-level error --data-dir "$dir" --report "$dir/report.json" >"$dir/output.txt" 2>&1 ||
    echo "mission-runs: the run map $1 $2 $3 exited with $?" >>"$dir/output.txt"
}

started=$SECONDS
for map in 0 1; do
  for kind in timetrial speedcheck drift parkour; do
    for outcome in win lose; do
      while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
      run "$map" "$kind" "$outcome" &
    done
  done
done
wait

python3 - "$work" "$start_money" "$((SECONDS - started))" <<'PY'
import json, os, sys
work, start_money, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3]
failures = 0
print(f"money in the save before every run: {start_money}")
for map in (0, 1):
    for kind in ("timetrial", "speedcheck", "drift", "parkour"):
        for outcome in ("win", "lose"):
            folder = os.path.join(work, f"map{map}-{kind}-{outcome}")
            name = f"map {map} {kind:<10} {outcome:<4}"
            try:
                report = json.load(open(os.path.join(folder, "report.json")))
            except (OSError, ValueError) as error:
                print(f"{name}: no report ({error})")
                failures += 1
                continue
            pilot = report.get("autopilot", {})
            goal = pilot.get("goal", {})
            before, after = goal.get("money_before"), report.get("money")
            reward, bonus, result = goal.get("reward", 0), goal.get("drift_bonus", 0), goal.get("result")
            won = report.get("missions_won")
            game_seconds = pilot.get("game_seconds", 0.0)
            print(f"{name}: {result or 'undecided'} ({' > '.join(goal.get('states', []))}) '{goal.get('name', '')}'; "
                  f"money {before} -> {after} (reward {reward}, drift bonus {bonus}); missions_won {won}; "
                  f"{pilot.get('frames', 0)} frames ({game_seconds:.0f} s of game time)")
            if outcome == "win":
                ok = result == "won" and won == 1 and reward > 0 and before is not None and after - before == reward + bonus
            else:
                ok = (result == ("left" if kind == "parkour" else "failed") and won == 0 and before is not None
                      and after - before == bonus)
            if not ok:
                print(f"  ^ not the expected result (see {folder}/output.txt)" if os.environ.get("TR_KEEP")
                      else "  ^ not the expected result")
                failures += 1
print(f"mission-runs: {16 - failures} of 16 runs as expected in {seconds} s")
sys.exit(1 if failures else 0)
PY
