#!/usr/bin/env bash
# peak_memory: peak working set of the win64 program through start-up and a launch, under Wine.
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured peak_memory "" null "needs a Wine session; no figure written yet"
