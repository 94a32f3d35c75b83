#!/usr/bin/env bash
# Installs what is missing, builds Velmora in Release, installs the bundle into
# ~/.vst3 and drives it through the project's own VST3 host: its identity,
# buses and parameters, then a generated guitar-like signal rendered to WAV.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target Velmora_VST3 velmora-host -j "$(nproc)"

bundle=build/Velmora_artefacts/Release/VST3/Velmora.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velmora.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Velmora.vst3"
echo

build/host/velmora-host info --bundle "$HOME/.vst3/Velmora.vst3"
echo
build/host/velmora-host render --bundle "$HOME/.vst3/Velmora.vst3" --out "${1:-velmora-render}"
