#!/usr/bin/env bash
# The demo portal for one end-to-end run, on the port the demo deployment's
# hosts name. Requests go to STATE_DIR/portal.log, which the checks read
# through Wine's drive Z:.
#   portal-fixture.sh start STATE_DIR PORT PORTAL_PY [PYTHON]
#   portal-fixture.sh stop STATE_DIR
set -euo pipefail
cmd="${1:?start|stop}"
state="${2:?state directory}"

stop_portal() {
  if [[ -f "$state/portal.pid" ]]; then
    kill "$(cat "$state/portal.pid")" >/dev/null 2>&1 || true
    rm -f "$state/portal.pid"
  fi
}

case "$cmd" in
start)
  port="${3:?port}"
  portal="${4:?portal.py}"
  python="${5:-python3}"
  mkdir -p "$state"
  stop_portal
  rm -f "$state/portal.log" "$state/ready" "$state/portal.err"
  # Detached from ctest's pipes, so that the fixture step itself can end.
  "$python" "$portal" --port "$port" --log "$state/portal.log" --ready "$state/ready" \
    </dev/null >/dev/null 2>"$state/portal.err" &
  echo $! >"$state/portal.pid"
  for _ in $(seq 1 100); do
    if [[ -f "$state/ready" ]]; then
      echo "demo portal on 127.0.0.1:$port, log $state/portal.log"
      exit 0
    fi
    if ! kill -0 "$(cat "$state/portal.pid")" 2>/dev/null; then
      echo "the demo portal did not start on port $port:" >&2
      cat "$state/portal.err" >&2
      rm -f "$state/portal.pid"
      exit 1
    fi
    sleep 0.1
  done
  echo "the demo portal was not ready on port $port within 10 s" >&2
  stop_portal
  exit 1
  ;;
stop)
  stop_portal
  echo "demo portal stopped"
  ;;
*)
  echo "usage: $0 start STATE_DIR PORT PORTAL_PY [PYTHON] | stop STATE_DIR" >&2
  exit 2
  ;;
esac
