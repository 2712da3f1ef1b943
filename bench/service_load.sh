#!/usr/bin/env bash
# Load figures of the online service: starts redis-server and INSTANCES ronda-server
# instances on free loopback ports, runs the load generator against them, and stops them all.
#   bench/service_load.sh [BUILD_DIR] [INSTANCES] [generator options...]
# With SHARDS=N, N redis-servers are started and every instance is given all of them, in the
# same order: one pool of players whose pairs are spread over the N servers.
# With REDIS_CPU=1 it also prints the CPU time the main thread of each redis-server and of each
# instance spent.
# With PERF=DIR it records a perf profile of every redis-server, every instance and the
# generator into DIR (redis-N.data, instance-N.data, generator.data), from just before the
# common start to the generator's end, and prints each one's threads and top symbols
# (PERF_TOP lines); PERF_ARGS go to perf record (-g: call graphs). perf_slices.py shows how
# busy each thread of one file was, slice by slice.
# With REDIS_PER_INSTANCE=1 each instance gets a redis-server of its own: separate pools of
# players, not a deployment, only a reference for what the instances do when no Redis is shared.
set -euo pipefail
build=${1:-build/release}
instances=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
ulimit -n 65536 2>/dev/null || true
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
# Starts a redis-server and sets redis_args to the --redis options naming it.
start_redis() {
  local redis_port
  redis_port=$(port)
  redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --loglevel warning >/dev/null &
  pids+=($!)
  redis_pids+=($!)
  for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
  redis_args+=(--redis "redis://127.0.0.1:$redis_port")
  redis_ports+=("$redis_port")
}
redis_ports=()
redis_pids=()
instance_pids=()
redis_args=()
for _ in $(seq "${SHARDS:-1}"); do start_redis; done
servers=()
for i in $(seq "$instances"); do
  if [ -n "${REDIS_PER_INSTANCE:-}" ] && [ "$i" -gt 1 ]; then redis_args=(); start_redis; fi
  out=$(mktemp)
  "$build/apps/ronda-server" --listen 127.0.0.1:0 "${redis_args[@]}" --instance "load$i" >"$out" &
  pids+=($!)
  instance_pids+=($!)
  for _ in $(seq 50); do grep -q listening "$out" && break; sleep 0.1; done
  servers+=(--server "$(sed -n 's/.*listening on \([^,]*\),.*/\1/p' "$out")")
  rm -f "$out"
done
if [ -z "${PERF:-}" ]; then
  "$build/bench/ronda-service-load" "${servers[@]}" "$@"
else
  # The generator's players all ask at 500 ms + 1 ms per match after it starts: the recording
  # starts just before that moment, so that it holds the burst and not the greetings.
  matches=1000
  for ((a = 1; a <= $#; a++)); do [ "${!a}" = --matches ] && { b=$((a + 1)); matches=${!b}; }; done
  "$build/bench/ronda-service-load" "${servers[@]}" "$@" &
  generator=$!
  sleep "$(awk -v m="$matches" 'BEGIN { print (300 + m) / 1000 }')"
  mkdir -p "$PERF"
  perf_pids=()
  for i in "${!redis_pids[@]}"; do
    perf record -q -F 2000 ${PERF_ARGS:-} -o "$PERF/redis-$((i + 1)).data" -p "${redis_pids[$i]}" 2>/dev/null & perf_pids+=($!)
  done
  for i in "${!instance_pids[@]}"; do
    perf record -q -F 2000 ${PERF_ARGS:-} -o "$PERF/instance-$((i + 1)).data" -p "${instance_pids[$i]}" 2>/dev/null & perf_pids+=($!)
  done
  perf record -q -F 2000 ${PERF_ARGS:-} -o "$PERF/generator.data" -p "$generator" 2>/dev/null & perf_pids+=($!)
  status=0
  wait "$generator" || status=$?
  for pid in "${perf_pids[@]}"; do kill -INT "$pid"; done
  for pid in "${perf_pids[@]}"; do wait "$pid" || true; done
  for data in "$PERF"/*.data; do
    echo "== $data, by thread, then by symbol"
    perf report -q -i "$data" --sort pid 2>/dev/null | cut -c1-100 | head -6
    perf report -q -i "$data" --no-children --sort dso,symbol 2>/dev/null | cut -c1-140 | head -"${PERF_TOP:-12}"
  done
  [ "$status" -eq 0 ] || exit "$status"
fi
if [ -n "${REDIS_CPU:-}" ]; then
  ticks=$(getconf CLK_TCK)
  for i in "${!instance_pids[@]}"; do
    pid=${instance_pids[$i]}
    awk -v n="$((i + 1))" -v hz="$ticks" '{ sub(/.*\) /, ""); printf "instance %d main thread cpu s: %.2f\n", n, ($12 + $13) / hz }' "/proc/$pid/task/$pid/stat"
  done
  for p in "${redis_ports[@]}"; do
    redis-cli -p "$p" info cpu | awk -F: -v port="$p" '/used_cpu_(sys|user)_main_thread/ {s += $2} END {printf "redis %s main thread cpu s: %.3f\n", port, s}'
  done
fi
