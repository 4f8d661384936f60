#!/usr/bin/env bash
# test_time: wall time of scripts/test.sh.
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured test_time "" null "a whole test run per sample is too long for this command; no figure written yet"
