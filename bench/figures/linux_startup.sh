#!/usr/bin/env bash
# linux_startup and linux_peak_memory: the Linux program built for channel 2
# on the demo deployment's hosts, from its process start to its first request
# for the login page reaching the demo portal, and its process tree's peak
# proportional set size over the start and the page's load, against a bare
# WebKitGTK window loading the same page. In an X server of its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
# As many rounds as the Windows start-up takes: a start under Xvfb moves by up
# to a tenth from one to the next, as much as the goal allows.
if [[ "${QV_BENCH_QUICK:-0}" == 1 ]]; then rounds=1; else rounds=15; fi
# Channel 2's login host, as the build's deployment names it.
config="$QV_BENCH_LINUX/generated/deployment.h"
port="$(sed -n 's/^#define QV_HOST_2_LOGIN L"127\.0\.0\.1:\([0-9]*\)"$/\1/p' "$config")"
[[ -n "$port" ]] || { echo "no loopback portal port in $config" >&2; exit 1; }
path='/gamelogin_s.html?src='
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  /usr/bin/python3 "$QV_ROOT/bench/startup/linux_startup.py" \
  --portal "$QV_ROOT/demo/portal.py" --port "$port" --path "$path" \
  --program "$QV_BENCH_LINUX/app/quorvale_portal" \
  --baseline "$QV_BENCH_LINUX/bench/bare_webkit_window" --url "http://127.0.0.1:$port$path" \
  --rounds "$rounds"
