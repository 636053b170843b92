# SPDX-License-Identifier: MIT
# Shared by the scripts that show the utility's windows: a virtual X display when there is
# none, starting the utility on a demo home, and pictures of its windows.
# Source after lib.sh.

DISPLAY_PIDS=()
RUNTIME_DIRS=()
stop_display_processes() {
  local pid
  for pid in "${DISPLAY_PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${DISPLAY_PIDS[@]}"; do wait "$pid" 2> /dev/null || true; done
  DISPLAY_PIDS=()
  [ ${#RUNTIME_DIRS[@]} -eq 0 ] || rm -rf "${RUNTIME_DIRS[@]}"
  RUNTIME_DIRS=()
}
trap stop_display_processes EXIT
# Ctrl-C or a kill ends the script through its EXIT trap, which ends what it started.
trap 'exit 130' INT TERM

has_display() {
  [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# start_virtual_display: starts Xvfb on a free display number and exports DISPLAY for it.
start_virtual_display() {
  local number_file
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$number_file" 2> /dev/null &
  DISPLAY_PIDS+=($!)
  local tries=0
  until [ -s "$number_file" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$(cat "$number_file")"
  unset WAYLAND_DISPLAY
  rm -f "$number_file"
  # Qt wants a private runtime folder; a headless machine often has none.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    RUNTIME_DIRS+=("$XDG_RUNTIME_DIR")
  fi
}

# The utility of the scripts' build, unless the caller names another.
UTILITY="${UTILITY:-$ROOT/build/Kalto.app/Contents/Tools/AUValidation.app/Contents/Pelto/AUValidation}"

# start_utility HOME_FOLDER [LANG]: starts the utility in the background on the home folder;
# UTILITY_PID is its process.
start_utility() {
  local home="$1" lang="${2:-${LANG:-C.UTF-8}}"
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES HOME="$home" LANG="$lang" QT_QPA_PLATFORM=xcb \
    "$UTILITY" &
  UTILITY_PID=$!
  DISPLAY_PIDS+=("$UTILITY_PID")
}

stop_utility() {
  kill "$UTILITY_PID" 2> /dev/null || true
  wait "$UTILITY_PID" 2> /dev/null || true
}

# wait_for_window [TITLE]: prints the X window id of the utility's shown window (its title
# beginning with TITLE, when given) once it is on the display and drawn.
wait_for_window() {
  local title="${1:-}" tries=0 id=""
  while [ -z "$id" ]; do
    tries=$((tries + 1))
    [ $tries -le 150 ] || { echo "the window ${title:+\"$title\" }did not appear" >&2; return 1; }
    sleep 0.1
    # Matched by the windows' class: their instance name is the command that started them.
    id="$(xwininfo -root -tree | awk -v title="$title" '
      /\("[^"]*" "AUValidation"\)/ && (title == "" || index($0, "\"" title) > 0) { print $1; exit }')"
    [ -n "$id" ] && [[ "$(xwininfo -id "$id")" != *IsViewable* ]] && id=""
  done
  sleep 1  # the first paint follows the mapping
  echo "$id"
}

# capture_window ID FILE: saves a PNG picture of the window.
capture_window() {
  mkdir -p "$(dirname "$2")"
  import -window "$1" "$2"
}
