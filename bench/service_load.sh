#!/usr/bin/env bash
# Load figures of the online service: starts a redis-server and INSTANCES ronda-server
# instances on free loopback ports, runs the load generator against them, and stops them all.
#   bench/service_load.sh [BUILD_DIR] [INSTANCES] [generator options...]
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
start_redis() {
  redis_port=$(port)
  redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --loglevel warning >/dev/null &
  pids+=($!)
  for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
}
start_redis
servers=()
for i in $(seq "$instances"); do
  if [ -n "${REDIS_PER_INSTANCE:-}" ] && [ "$i" -gt 1 ]; then start_redis; fi
  out=$(mktemp)
  "$build/apps/ronda-server" --listen 127.0.0.1:0 --redis "redis://127.0.0.1:$redis_port" --instance "load$i" >"$out" &
  pids+=($!)
  for _ in $(seq 50); do grep -q listening "$out" && break; sleep 0.1; done
  servers+=(--server "$(sed -n 's/.*listening on \([^,]*\),.*/\1/p' "$out")")
  rm -f "$out"
done
"$build/bench/ronda-service-load" "${servers[@]}" "$@"
