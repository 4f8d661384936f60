#!/usr/bin/env bash
# startup: start of the win64 program to its ready signal, under Wine.
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured startup "" null "needs a Wine session; no figure written yet"
