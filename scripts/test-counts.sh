#!/usr/bin/env bash
# The counts of a CTest run: test programs, and the single tests inside them
# (GoogleTest's and Qt Test's own totals), from the run's LastTest.log.
# Usage: scripts/test-counts.sh LABEL BUILD_DIR
set -euo pipefail
label="$1"
log="$2/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "$label: kein Testprotokoll in $2"; exit 0; }
programs_passed="$(grep -ac '^Test Passed\.' "$log" || true)"
programs_failed="$(grep -acE '^Test (Failed|Timeout)|^Test Failed' "$log" || true)"
awk -v label="$label" -v pp="$programs_passed" -v pf="$programs_failed" '
  /^\[  PASSED  \] [0-9]+ tests?/ { passed += $4 }
  /^\[  FAILED  \] [0-9]+ tests?,/ { failed += $4 }
  /^\[  SKIPPED \] [0-9]+ tests?,/ { skipped += $4 }
  /^Totals: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped/ {
    passed += $2; failed += $4; skipped += $6
  }
  END {
    printf "%s: Testprogramme %d bestanden, %d gescheitert; Einzeltests: %d passed, %d failed, %d skipped\n",
           label, pp, pf, passed, failed, skipped
  }' "$log"
