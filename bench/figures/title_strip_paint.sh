#!/usr/bin/env bash
# title_strip_paint: painting the game window's title strip (tile loads and pattern fills).
# Not measured yet; replace the line below with the measurement.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
unmeasured title_strip_paint "" null "needs GDI: only the win64 build under Wine can paint, and no Wine figure is written yet"
