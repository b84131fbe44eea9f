# Sourced by the idle measuring scripts: the CPU share of a host between two lines of its log.

# cpu_ticks PID: user + system time of the process so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# cpu_share PID LOG START_LINE END_LINE: CPU % of one core between two lines of the log. The
# process holds after the end line (its script ends with "hold"), so its time is read while it
# runs; then it is ended.
cpu_share() {
  local pid=$1 log=$2 start t0 t1 now hz
  hz=$(getconf CLK_TCK)
  until grep -q "^$3\$" "$log"; do
    kill -0 "$pid" 2>/dev/null || { echo "the host ended early (see $log)" >&2; return 1; }
    sleep 0.05
  done
  start=$(cpu_ticks "$pid")
  t0=$(date +%s.%N)
  until grep -q "^$4\$" "$log"; do
    kill -0 "$pid" 2>/dev/null || { echo "the host ended early (see $log)" >&2; return 1; }
    sleep 0.05
  done
  now=$(cpu_ticks "$pid") || { echo "the host's CPU time cannot be read" >&2; return 1; }
  t1=$(date +%s.%N)
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  awk -v u="$((now - start))" -v hz="$hz" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.1f", 100 * u / hz / (b - a) }'
}
