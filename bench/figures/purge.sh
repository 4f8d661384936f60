#!/usr/bin/env bash
# purge: URL-cache purge of a filled cache, under Wine.
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured purge "" null "needs a Wine session; no figure written yet"
