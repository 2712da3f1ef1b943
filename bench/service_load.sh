#!/usr/bin/env bash
# Load figures of the online service: starts redis-server and INSTANCES ronda-server
# instances on free loopback ports, runs the load generator against them, and stops them all.
#   bench/service_load.sh [BUILD_DIR] [INSTANCES] [generator options...]
# With SHARDS=N, N redis-servers are started and every instance is given all of them, in the
# same order: one pool of players whose pairs are spread over the N servers.
# With REDIS_CPU=1 it also prints the CPU time each redis-server's main thread spent.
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
  for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
  redis_args+=(--redis "redis://127.0.0.1:$redis_port")
  redis_ports+=("$redis_port")
}
redis_ports=()
redis_args=()
for _ in $(seq "${SHARDS:-1}"); do start_redis; done
servers=()
for i in $(seq "$instances"); do
  if [ -n "${REDIS_PER_INSTANCE:-}" ] && [ "$i" -gt 1 ]; then redis_args=(); start_redis; fi
  out=$(mktemp)
  "$build/apps/ronda-server" --listen 127.0.0.1:0 "${redis_args[@]}" --instance "load$i" >"$out" &
  pids+=($!)
  for _ in $(seq 50); do grep -q listening "$out" && break; sleep 0.1; done
  servers+=(--server "$(sed -n 's/.*listening on \([^,]*\),.*/\1/p' "$out")")
  rm -f "$out"
done
"$build/bench/ronda-service-load" "${servers[@]}" "$@"
if [ -n "${REDIS_CPU:-}" ]; then
  for p in "${redis_ports[@]}"; do
    redis-cli -p "$p" info cpu | awk -F: -v port="$p" '/used_cpu_(sys|user)_main_thread/ {s += $2} END {printf "redis %s main thread cpu s: %.3f\n", port, s}'
  done
fi
