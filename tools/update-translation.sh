#!/usr/bin/env bash
# Brings translations/romhold_jpn.ts up to date with the texts of the source: new texts are
# added unfinished (to be translated), texts no longer in the source are dropped.
# tools/update-translation.sh [lupdate]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${1:-lupdate}
cd "$root"
"$lupdate" -silent -locations none -no-obsolete -target-language ja_JP -recursive app ui workers -ts translations/romhold_jpn.ts
