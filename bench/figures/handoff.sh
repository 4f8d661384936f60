#!/usr/bin/env bash
# handoff: launch link seen to game window shown, under Wine.
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured handoff "" null "needs a Wine session; no figure written yet"
