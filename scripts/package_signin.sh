#!/usr/bin/env bash
# The installed program as a first-time user meets it: /usr/bin/kestrova on a
# private X server with a new home and nothing configured brings its own account
# service and shows the lock screen; the sign-in button (clicked with real X
# events) opens the user's default browser, here a recorder whose address headless
# Chromium then follows: a new account, the lock gone, the window closed with its
# title bar's close button, a second start that stays signed in, and a sign-in
# with that account after the stored session is gone.
set -euo pipefail

home="$(mktemp -d)"
log="$home/program.log"
xvfb_pid="" driver_pid="" program_pid="" session=""

fail() {
  echo "[package] $*"
  echo "[package] the program's console:"
  cat "$log" 2>/dev/null || true
  [ -n "${display:-}" ] && DISPLAY="$display" import -window root "$home/screen.png" 2>/dev/null &&
    echo "[package] the screen: $home/screen.png (kept)" && keep=1
  exit 1
}

cleanup() {
  [ -n "$session" ] && curl -s -X DELETE "$driver/session/$session" >/dev/null 2>&1 || true
  for pid in $program_pid $driver_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  [ -z "${keep:-}" ] && rm -rf "$home"
  return 0
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
logged() { grep -qF -- "$1" "$log"; }
# A child that has ended stays a zombie until waited for; it no longer runs.
running() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [ "${state:0:1}" != Z ]
}

# A private X server on the first free display of 80-89.
display=""
for number in $(seq 80 89); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
  Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  if wait_for 10 env DISPLAY=":$number" xdotool getdisplaygeometry; then
    display=":$number"
    break
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$display" ] || fail "no free X display among :80-:89"

# The user's default browser records the address it is asked to open.
mkdir -p "$home/.local/share/applications" "$home/.config"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$home" >"$home/record-browser"
chmod +x "$home/record-browser"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n' \
  "$home/record-browser" >"$home/.local/share/applications/record-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=record-browser.desktop\nx-scheme-handler/https=record-browser.desktop\n' \
  >"$home/.config/mimeapps.list"

start_program() {
  : >"$log"
  (cd "$home" && exec env -u SUPABASE_URL -u SUPABASE_ANON_KEY -u KESTROVA_LOGIN_URL \
    -u KESTROVA_NO_SIGN_IN_CHECK -u WAYLAND_DISPLAY HOME="$home" \
    XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" DISPLAY="$display" \
    QT_QPA_PLATFORM=xcb KESTROVA_QUIET=camera,focus /usr/bin/kestrova >"$log" 2>&1) &
  program_pid=$!
  wait_for 30 logged "[AccountService] Local account service at " ||
    fail "the installed program did not start its account service"
  service_url="$(sed -n 's/.*\[AccountService\] Local account service at //p' "$log" | head -1)"
  window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name '^kestrova v')" ||
    fail "no window"
  eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
}

# click_at X Y: a real click, relative to the window.
click_at() { DISPLAY="$display" xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }

# The lock's card (450 x 550) sits in the middle of the window below the 40 px title
# bar; its button is 50 px high above the card's 40 px margin.
click_sign_in() { click_at $((WIDTH / 2)) $((40 + (HEIGHT - 40) / 2 + 275 - 40 - 25)); }
# The title bar's close button: 30 px wide, 10 px from the right edge.
click_close() { click_at $((WIDTH - 25)) 20; }

quit_program() {
  click_close
  wait_for 20 eval "! running $program_pid" || fail "the window did not close from its title bar"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  wait_for 5 bash -c "! curl -s -o /dev/null '$service_url/auth/v1/health'" ||
    fail "the account service outlived the program"
}

# WebDriver over loopback HTTP: webdriver METHOD PATH [JSON].
# A loopback port nothing answers on.
driver_port=""
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 30000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
    driver_port=$candidate
    break
  fi
done
[ -n "$driver_port" ] || fail "no free port for chromedriver"
driver="http://127.0.0.1:$driver_port"
webdriver() {
  curl -sf -X "$1" -H 'Content-Type: application/json' --data "${3:-{\}}" "$driver$2"
}
element() {
  webdriver POST "/session/$session/element" "{\"using\":\"css selector\",\"value\":\"$1\"}" |
    jq -r '.value["element-6066-11e4-a52e-4f735466cecf"]'
}
title_is() { [ "$(webdriver GET "/session/$session/title" | jq -r .value)" = "$1" ]; }

# browser_sign_in ACTION: the recorded address in Chromium, the form, and the
# callback's success page.
browser_sign_in() {
  rm -f "$home/opened"
  click_sign_in
  wait_for 15 test -s "$home/opened" || fail "the sign-in button opened no browser"
  local address
  address="$(tail -1 "$home/opened")"
  case "$address" in "$service_url/signin?"*state=*) ;; *) fail "unexpected sign-in page: $address" ;; esac
  webdriver POST "/session/$session/url" "$(jq -n --arg url "$address" '{url: $url}')" >/dev/null
  wait_for 15 title_is "Kestrova Sign-in" || fail "the sign-in page did not load"
  webdriver POST "/session/$session/element/$(element '#email')/value" '{"text":"first@user.test"}' >/dev/null
  webdriver POST "/session/$session/element/$(element '#password')/value" '{"text":"a long password"}' >/dev/null
  webdriver POST "/session/$session/element/$(element "#$1")/click" >/dev/null
  wait_for 20 title_is "Authentication Complete" || fail "the browser did not complete the $1"
  wait_for 20 logged "[MainWindow] Signed in: the window is unlocked." ||
    fail "the lock did not go after the $1"
}

chromedriver --port="$driver_port" >/dev/null 2>&1 &
driver_pid=$!
wait_for 15 webdriver GET /status || fail "chromedriver did not start"
session="$(webdriver POST /session "$(jq -n --arg bin "$(command -v chromium)" --arg profile "$home/chromium" '
  {capabilities: {alwaysMatch: {browserName: "chrome", "goog:chromeOptions": {binary: $bin,
   args: ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
          "--no-first-run", ("--user-data-dir=" + $profile)]}}}}')" | jq -r .value.sessionId)"
[ -n "$session" ] && [ "$session" != null ] || fail "Chromium did not start"

start_program
wait_for 15 logged "[MainWindow] Sign-in required: the window is locked." || fail "no lock screen"
grep -q "Warning: Supabase credentials not found." "$log" && fail "no sign-in service"
browser_sign_in signup
quit_program

start_program
wait_for 15 logged "[MainWindow] The stored sign-in is valid." || fail "not signed in at the second start"
logged "[MainWindow] Sign-in required" && fail "the second start locked"
quit_program

# Without the stored session, the account made above signs in.
rm -f "$home/.kestrova/config.toml"
start_program
wait_for 15 logged "[MainWindow] Sign-in required: the window is locked." || fail "no lock screen"
browser_sign_in signin
quit_program
[ -f "$home/.local/share/Kestrova/kestrova.db" ] || fail "no database in the data folder"
grep -q "Startup Error\|Runtime Error" "$log" && fail "the program reported an error"
echo "[package] signed up, signed in and stayed signed in through /usr/bin/kestrova"
