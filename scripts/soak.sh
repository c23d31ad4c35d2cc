#!/usr/bin/env bash
# Soak: the autopilot plays the sanitizer build headless for MINUTES minutes, in runs of a few
# minutes each on one data folder, with bursts of random input mixed in and faults put into the
# data folder before every third run (a read-only folder, a truncated save, a corrupt catalogue
# cache).
# Prints each run's figures (with the game's peak memory and its resident memory a minute in and at
# the end) and a total; fails on a crash, a sanitizer report, a NaN in the world
# or save data lost between runs (money, miles or unlocked vehicles going backwards other than
# through a fault this script put there, or money spent in the garage).
#
#   scripts/soak.sh MINUTES            (SOAK_RUN_SECONDS: length of one run, default 360;
#                                       SOAK_SEED: first seed, default 1; SOAK_KEEP=1 keeps the folder)
set -u
cd "$(dirname "$0")/.."
minutes=${1:-}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
    echo "usage: scripts/soak.sh MINUTES   (whole minutes, 1 or more)" >&2
    exit 2
fi
# note: a run is long enough for the autopilot to win missions, about ten minutes of game time in
# the sanitizer build (the frames run unpaced, ~100 a second), and an hour still holds ten runs,
# so each of the three faults comes once.
run_seconds=${SOAK_RUN_SECONDS:-360}
seed=${SOAK_SEED:-1}

echo "soak: building the asan-ubsan preset"
if ! { cmake --preset asan-ubsan >/dev/null && cmake --build --preset asan-ubsan -j4 --target torusrider torusrider-save >/dev/null; }; then
    echo "soak: the build failed" >&2
    exit 2
fi
game=build/asan-ubsan/app/torusrider
save=build/asan-ubsan/tools/torusrider-save

work=$(mktemp -d "${TMPDIR:-/tmp}/tr-soak.XXXXXX")
data="$work/data"
mkdir -p "$data"
chmod 755 "$work"
# note: detect_leaks stays on; a leak at exit is a report like any other.
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0"

failures=0
fail() {
    echo "soak: FAIL run $run: $*"
    failures=$((failures + 1))
}

# The player's progress as stored: money, miles and unlocked vehicles ("" when unreadable).
stored_money() { "$save" decode --store "$data" 2>/dev/null | python3 -c 'import json,sys
try: print(json.load(sys.stdin)["SavedData_Analytics"]["PlayerMoney"])
except Exception: print("")'; }
# A report's value at a dotted key ("" when missing, null or unreadable: not known).
report_value() { python3 scripts/soak-report.py value "$1" "$2"; }
# True (0) when the world's figures in the report are numbers (a NaN is written as null).
report_finite() { python3 scripts/soak-report.py finite "$1"; }

# After a truncated save: a short run must load the defaults (money 0) and keep the broken text
# (under its own key or the record's), never drop it.
probe_corrupt_save() {
    local probe="$work/probe$run.json"
    "$game" --headless --frames 120 --log-level error --data-dir "$data" --report "$probe" >"$work/probe$run.txt" 2>&1
    local kept
    kept=$(sqlite3 "$data/prefs.sqlite" "select count(*) from prefs where hex(value) = '$corrupt_text' and key like 'SavedData_Analytics%'")
    [ "$(report_value "$probe" money)" = "0" ] || fail "a broken save did not load the defaults"
    [ "${kept:-0}" -ge 1 ] || fail "the broken save's stored text was lost"
}

# A fault for the data folder before run N: every third run gets one, the three in turn.
inject_fault() {
    case $(( (run / 3 - 1) % 3 )) in
        0) fault="read-only folder"; chmod -R a-w "$data" ;;
        1) fault="truncated save"
           sqlite3 "$data/prefs.sqlite" \
               "update prefs set value = substr(value, 1, length(value) / 2) where key = 'SavedData_Analytics'"
           corrupt_text=$(sqlite3 "$data/prefs.sqlite" "select hex(value) from prefs where key = 'SavedData_Analytics'") ;;
        2) fault="corrupt catalogue cache"
           sqlite3 "$data/prefs.sqlite" \
               "insert or replace into prefs (key, type, value) values ('IASAdvertData', 2, '{\"broken\": [1, 2')" ;;
    esac
}

start=$(date +%s)
deadline=$((start + minutes * 60))
run=0
total_frames=0 total_won=0 total_crashes=0 total_reports=0
prev_money="" prev_miles="" prev_unlocked=""
first_rss="" last_rss=""
printf '%-4s %-24s %8s %5s %7s %6s %9s %9s %9s %s\n' run fault frames won crashes asan peak_kb rss1m_kb rssend_kb result
while [ "$(date +%s)" -lt "$deadline" ]; do
    run=$((run + 1))
    left=$((deadline - $(date +%s)))
    length=$(( left < run_seconds ? (left < 30 ? 30 : left) : run_seconds ))
    fault="-"
    corrupt_text=""
    if [ $((run % 3)) -eq 0 ]; then inject_fault; fi
    [ "$fault" = "truncated save" ] && probe_corrupt_save
    before_money=$(stored_money)
    out="$work/run$run.txt"
    report="$work/report$run.json"
    runner=()
    if [ "$fault" = "read-only folder" ] && [ "$(id -u)" -eq 0 ]; then
        # note: root writes through any permission bits; the run goes as nobody instead.
        runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod -R a+rX "$work"
        chmod -R a-w "$data"
        chmod a+w "$work"
    fi
    /usr/bin/time -f "peak_kb=%M" -o "$work/time$run.txt" "${runner[@]}" timeout -s TERM -k 60 "$length" \
        "$game" --headless --autopilot --autopilot-bursts --seed $((seed + run)) --log-level error \
        --data-dir "$data" --report "$report" >"$out" 2>&1 &
    timer=$!
    # The game's resident memory, sampled every few seconds: a minute into the run and at its end
    # (the game runs under time and timeout, two processes down).
    rss_minute="" rss_end="" started_run=$(date +%s)
    while kill -0 "$timer" 2>/dev/null; do
        sleep 3
        player=$(pgrep -P "$(pgrep -P "$timer" | head -n 1)" 2>/dev/null | head -n 1)
        rss=$([ -n "$player" ] && awk '/^VmRSS:/ {print $2}' "/proc/$player/status" 2>/dev/null)
        [ -n "$rss" ] || continue
        rss_end=$rss
        [ -z "$rss_minute" ] && [ $(($(date +%s) - started_run)) -ge 60 ] && rss_minute=$rss
    done
    wait "$timer"
    code=$?
    [ "$fault" = "read-only folder" ] && chmod -R u+w "$data"
    peak=$(sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p' "$work/time$run.txt" | tail -1)
    reports=$(grep -c -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out")
    frames=$(report_value "$report" frames)
    won=$(python3 scripts/soak-report.py won "$report")
    crashes=$(report_value "$report" autopilot.crashes_survived)
    result=ok
    # timeout's 124 is the run's planned end (the game stops cleanly on SIGTERM and reports).
    if [ "$code" -ne 0 ] && [ "$code" -ne 124 ]; then fail "exit code $code (see $out)"; result=crash; fi
    # note: nothing in a soak run asks the game to quit; a run that ends before its time quit itself.
    if [ "$code" -eq 0 ]; then fail "the game quit by itself after ${frames:-?} frames"; result=quit; fi
    [ -s "$report" ] || { fail "no state report"; result=crash; }
    [ "$reports" -gt 0 ] && { fail "$reports sanitizer report(s) (see $out)"; result=sanitizer; }
    if [ -s "$report" ] && ! report_finite "$report"; then fail "NaN in the world"; result=nan; fi

    money=$(report_value "$report" money)
    miles=$(report_value "$report" miles_total)
    unlocked=$(report_value "$report" unlocked)
    spent=$(report_value "$report" autopilot.spent)
    case "$fault" in
        "truncated save")
            # The progress starts again from the defaults: no baseline to compare with.
            prev_money="" prev_miles="" prev_unlocked="" ;;
        "read-only folder")
            # Nothing can be stored: the next run starts from what was there before.
            prev_money="$before_money" ;;
        *)
            if [ -n "$prev_money" ] && [ -n "$before_money" ] && [ "$before_money" -lt "$prev_money" ]; then
                fail "money went back between runs: $prev_money -> $before_money"
            fi
            # note: a value not known (no miles when the run ended outside the game scene) is no
            # loss; the other checks still run.
            if python3 scripts/soak-report.py went-back "$prev_miles" "$miles"; then
                fail "miles went back: $prev_miles -> $miles"
            fi
            if python3 scripts/soak-report.py lost "$prev_unlocked" "$unlocked"; then
                fail "unlocked vehicles lost: $prev_unlocked -> $unlocked"
            fi
            prev_money=$(stored_money)
            [ -n "$miles" ] && prev_miles=$miles
            [ -n "$unlocked" ] && prev_unlocked=$unlocked ;;
    esac
    total_frames=$((total_frames + ${frames:-0}))
    total_won=$((total_won + ${won:-0}))
    total_crashes=$((total_crashes + ${crashes:-0}))
    total_reports=$((total_reports + reports))
    printf '%-4s %-24s %8s %5s %7s %6s %9s %9s %9s %s\n' "$run" "$fault" "${frames:--}" "${won:--}" "${crashes:--}" \
        "$reports" "${peak:--}" "${rss_minute:--}" "${rss_end:--}" "$result"
    # note: runs of the full length only; the last one may be cut short by the deadline.
    if [ "$length" -eq "$run_seconds" ] && [ -n "$rss_end" ]; then
        [ -n "$first_rss" ] || first_rss=$rss_end
        last_rss=$rss_end
    fi
done
echo "soak: $run runs in $(( ($(date +%s) - start) / 60 )) min: $total_frames frames, $total_won missions won," \
    "$total_crashes crashes survived, $total_reports sanitizer reports, $failures failures"
if [ -n "$first_rss" ]; then
    echo "soak: resident memory at the end of a run: first $first_rss KB, last $last_rss KB" \
        "($(python3 -c "print(f'{($last_rss - $first_rss) * 100 / $first_rss:+.1f}')") %)"
fi
if [ "${SOAK_KEEP:-0}" = "1" ] || [ "$failures" -gt 0 ]; then
    echo "soak: outputs kept in $work"
else
    rm -rf "$work"
fi
[ "$failures" -eq 0 ]
