# Sourced by the scripts that need a display: an Xvfb of their own, stopped by PID.
#   start_virtual_display [SCREEN]   sets DISPLAY and virtual_display_pid
#   stop_virtual_display
# What Xvfb says goes to the file $virtual_display_log, removed when it stops.
virtual_display_pid=""
virtual_display_log=""

start_virtual_display() {
  local screen=${1:-1280x1024x24} display_file number
  display_file=$(mktemp)
  virtual_display_log=$(mktemp)
  # -displayfd: Xvfb picks a free display number and writes it once it is ready.
  # -noreset: by default Xvfb resets itself each time its last client leaves, and a client
  # connecting meanwhile is refused (Wine's explorer.exe then loads no display driver).
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$display_file" >"$virtual_display_log" 2>&1 &
  virtual_display_pid=$!
  # A loaded machine may take its time; a display that never comes is told, not guessed.
  for _ in $(seq 1200); do
    [ -s "$display_file" ] && break
    kill -0 "$virtual_display_pid" 2>/dev/null || break
    sleep 0.05
  done
  number=$(head -n1 "$display_file")
  rm -f "$display_file"
  if [ -z "$number" ]; then
    echo "virtual-display.sh: Xvfb gave no display:" >&2
    tail -n 20 "$virtual_display_log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

stop_virtual_display() {
  if [ -n "$virtual_display_pid" ]; then
    kill "$virtual_display_pid" 2>/dev/null
    wait "$virtual_display_pid" 2>/dev/null
    virtual_display_pid=""
  fi
  if [ -n "$virtual_display_log" ]; then
    rm -f "$virtual_display_log"
    virtual_display_log=""
  fi
}
