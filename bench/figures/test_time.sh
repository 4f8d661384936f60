#!/usr/bin/env bash
# test_time: the wall time of the README's test command, scripts/test.sh, as
# its last complete run recorded it in build/test-time.json (timing it here
# would take a whole test run per sample; scripts/test.sh runs this command
# itself before it ends, so there it reports the run before). The goal holds
# for a run from a clean clone, which builds everything: a run on warm build
# folders is no measure of it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
record="$QV_ROOT/build/test-time.json"
if [[ ! -f "$record" ]]; then
  unmeasured test_time "<=" 1200 "no run of scripts/test.sh recorded in build/test-time.json yet"
  exit 0
fi
python3 - "$record" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    run = json.load(f)
figure = {"name": "test_time", "unit": "s", "op": "<=", "goal": 1200, "runs": 1,
          "clean_clone": run["clean_clone"], "status": run["status"], "finished": run["finished"],
          "jobs": run["jobs"], "source": "the last scripts/test.sh run, as it recorded itself"}
if run["clean_clone"]:
    figure["value"] = run["seconds"]
else:
    figure["unmeasured"] = ("the last run (%d s, finished %s) started on build folders already there, "
                            "not from a clean clone" % (run["seconds"], run["finished"]))
print(json.dumps(figure))
PY
