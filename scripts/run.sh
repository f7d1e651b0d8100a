#!/usr/bin/env bash
# Sets the machine up, builds the application and starts it (under a virtual
# display when there is none). Without a configured account service it starts
# the local one and points the application at it; it stops with the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target kestrova kestrova_account_service

# A service address in the environment, in .env or in a configuration file wins.
service_configured() {
  [ -n "${SUPABASE_URL:-}" ] && return 0
  [ -f .env ] && grep -Eq '^[[:space:]]*(export[[:space:]]+)?SUPABASE_URL=.+' .env && return 0
  local file
  for file in config/config.toml "$HOME/.kestrova/config.toml"; do
    [ -f "$file" ] || continue
    awk '/^\[/ { in_table = ($0 == "[supabase]") }
         in_table && /^[[:space:]]*url[[:space:]]*=[[:space:]]*"[^"]+"/ { found = 1 }
         END { exit !found }' "$file" && return 0
    return 1  # the application reads the first file that exists
  done
  return 1
}

service_pid=""
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT

if ! service_configured; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/kestrova-account-service"
  mkdir -p "$data"
  chmod 700 "$data"
  key_file="$data/anon.key"
  if [ ! -s "$key_file" ]; then
    (umask 077 && head -c 24 /dev/urandom | base64 | tr '+/' '-_' | tr -d '=\n' > "$key_file")
  fi
  ready="$(mktemp -d)/ready"
  build/bin/kestrova_account_service --data "$data" --anon-key "$(cat "$key_file")" \
    --port 0 --ready-file "$ready" &
  service_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$ready" ] && break
    kill -0 "$service_pid" 2>/dev/null || { echo "[run] the account service did not start"; exit 1; }
    sleep 0.1
  done
  [ -s "$ready" ] || { echo "[run] the account service did not start"; exit 1; }
  url="$(cat "$ready")"
  rm -rf "$(dirname "$ready")"
  export SUPABASE_URL="$url"
  SUPABASE_ANON_KEY="$(cat "$key_file")"
  export SUPABASE_ANON_KEY
  export KESTROVA_LOGIN_URL="$url/signin?next=/callback"
  echo "[run] local account service at $url"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "[run] no display: starting under Xvfb"
  xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/kestrova "$@"
else
  build/bin/kestrova "$@"
fi
