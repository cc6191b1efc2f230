#!/bin/sh
# WithDevServer.sh DEVSERVER RECORD COMMAND [ARG...]
# Starts tools/devserver on a free loopback port, recording every request it gets in RECORD
# (one JSON line each), runs COMMAND with the game's configuration and analytics hosts on it
# (TILIORA_CONFIG_URL, TILIORA_ANALYTICS_HOST), then stops the server it started and exits
# with COMMAND's exit code (97 when the server would not start).
set -u
devserver=$1
record=$2
shift 2
out="$record.devserver"
"$devserver" --port 0 --quiet --record "$record" >"$out" 2>&1 &
server=$!
url=""
tries=0
while [ "$tries" -lt 100 ]; do
  url=$(sed -n 's|^devserver: configuration at \(http://127\.0\.0\.1:[0-9]*\)/config\.json$|\1|p' "$out")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
  tries=$((tries + 1))
done
if [ -z "$url" ]; then
  echo "WithDevServer: devserver did not start:" >&2
  cat "$out" >&2
  kill "$server" 2>/dev/null
  exit 97
fi
TILIORA_CONFIG_URL="$url/config.json" TILIORA_ANALYTICS_HOST="$url" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
