#!/usr/bin/env bash
# Runs a fuzz target from a seed corpus that it only reads: new inputs go to a
# working corpus in a temporary folder, removed afterwards.
# Usage: campaign.sh FUZZER SEED_CORPUS [libFuzzer options...]
set -euo pipefail

fuzzer="$1"
seeds="$2"
shift 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$fuzzer" "$@" "$work" "$seeds"
