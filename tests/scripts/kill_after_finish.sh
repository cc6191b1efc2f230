#!/usr/bin/env bash
# A window run solves 1-1 and is killed with SIGKILL half a second after the finish:
# nothing of the quit path runs. The next start must have the level completed and its
# reward's coins. Called by ctest:
#   kill_after_finish.sh TILIORA XVFB_RUN WORK SCRIPTS_DIR
set -u
tiliora=$1 xvfb=$2 work=$3 scripts=$4
fail() {
  echo "kill_after_finish: $*" >&2
  for log in err.log restart.err; do [[ -f $log ]] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }; done
  exit 1
}
rm -rf "$work" && mkdir -p "$work/D" "$work/home" && cd "$work" || exit 1
export XDG_DATA_HOME="$work/home"
# No download reaches the tests: the stored configuration gives 1-1 a reward of 25
# coins, on top of the 20 a first start has.
printf '%s' '{"version":1,"values":{"server_config":{"s":"{\"Common\":{\"LevelCoinsReward\":[{\"id\":\"1-1\",\"value\":25}]}}"}}}' \
  >D/prefs.json

# The shell execs the game, so the pid it writes is the game's own.
"$xvfb" -a -s "-screen 0 1280x1024x24" sh -c 'echo $$ >game.pid; exec "$0" "$@"' \
  "$tiliora" --play 1-1 --data-dir D --script "$scripts/kill_after_finish.txt" >out.log 2>err.log &
runner=$!
deadline=$((SECONDS + 90))
until grep -q "Level 1-1 finished" err.log 2>/dev/null; do
  if ! kill -0 "$runner" 2>/dev/null; then fail "the game ended before it finished 1-1"; fi
  if ((SECONDS >= deadline)); then
    [[ -s game.pid ]] && kill -9 "$(cat game.pid)"
    wait "$runner"
    fail "1-1 was not finished within 90 s"
  fi
  sleep 0.05
done
sleep 0.5
kill -9 "$(cat game.pid)" || fail "no game to kill"
wait "$runner"
grep -q "runtime error\|AddressSanitizer" err.log && fail "the sanitizers found a fault in the window run"

prefs=$(cat D/prefs.json) || fail "no D/prefs.json"
for wanted in '"level_completed_1-1":{"i":1}' '"coins":{"i":45}' '"level_reward_got_1-1":{"i":1}' '"DGPassedLevs":{"i":1}'; do
  [[ $prefs == *"$wanted"* ]] || fail "D/prefs.json does not hold $wanted after the kill: $prefs"
done
ls D/prefs.json.corrupt-* >/dev/null 2>&1 && fail "a start set D/prefs.json aside"

# The next start reads it back: 1-2 is open and the top bar shows the coins.
"$tiliora" --data-dir D --view levels --script "$scripts/kill_after_finish_restart.txt" --screenshot restart.png \
  >restart.out 2>restart.err || fail "the start after the kill failed"
grep -q "runtime error\|AddressSanitizer" restart.err && fail "the sanitizers found a fault in the start after the kill"
grep -q "PreferenceStore: \(could not load\|dropped\)" restart.err && fail "the start after the kill could not read D/prefs.json"
levels=Views/LevelsMenuView
grep -q "\"path\":\"$levels/topPanel/topPanelNormal/content/coins/coinsText\"[^}]*\"text\":\"45\"" levels.json ||
  fail "the level menu does not show 45 coins"
grep -q "\"path\":\"$levels/contentHolder/1-3/lock\"" levels.json || fail "the level menu shows no locks at all"
grep -q "\"path\":\"$levels/contentHolder/1-2/lock\"" levels.json && fail "1-2 is still locked: 1-1 is not completed"
echo "kill_after_finish: 1-1, its 25 coins and the goal's count survived a SIGKILL 0.5 s after the finish"
