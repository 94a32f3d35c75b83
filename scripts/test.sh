#!/usr/bin/env bash
# Installs what is missing, then builds and runs the test suite through CTest
# in four trees, under a virtual X display for the window tests: the whole
# suite in Release (build/) and with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/), the host tests under
# ThreadSanitizer (build-tsan/), and the fuzz targets, built with clang under
# ASan and UBSan (build-fuzz/), which replay their seed corpora and run a
# short campaign each. Fails if any of the four runs fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="$(nproc)"

# Ninja compiles the module's and the tests' own files while JUCE's modules
# are still compiling, which make does not. A tree that exists keeps the
# generator it was made with.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

# Runs the suite of a build tree; what follows the tree goes before the run,
# up to a "-R PATTERN" that picks the tests.
runSuite()
{
    local tree="$1"
    shift
    local launch=() filter=()
    while [ $# -gt 0 ] && [ "$1" != "-R" ]; do
        launch+=("$1")
        shift
    done
    filter=("$@")
    (cd "$tree" && "${launch[@]}" xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j "$jobs" "${filter[@]}")
}

failed=()

echo "=== Release"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$jobs"
runSuite build || failed+=("Release")

echo "=== AddressSanitizer and UndefinedBehaviorSanitizer"
# -O1 with line tables only: stacks name file and line, and JUCE compiles in
# about half the time it takes at -O2 -g. No benchmark: its timings mean
# nothing here.
sanitizeFlags="-O1 -g1 -DNDEBUG"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizeFlags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizeFlags" \
    -DVELMORA_SANITIZE=address,undefined -DVELMORA_BENCHMARKS=OFF > /dev/null
cmake --build build-sanitize -j "$jobs"

# Leak checking stays on: JUCE and the module free what they hold before
# the process exits, and the module stays mapped after dlclose (it has
# GNU-unique symbols), so a leak inside it is reported with its stack.
# Returned stack frames are poisoned for callbacks that keep a reference to
# a local, and static initialisers may not read another file's statics.
# Options given by the caller come last and win.
asanOptions="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1"
asanOptions+=":check_initialization_order=1:strict_init_order=1"
export ASAN_OPTIONS="$asanOptions${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# GCC 12's leak check misreads the dynamic thread-local blocks of the
# dlopen'd module in some memory layouts and then crashes at exit, whatever
# the test did. Leaving thread-local storage out of its scan avoids that; it
# can only report more, not less, and the one extra report is glibc's own.
lsanOptions="use_tls=0:suppressions=$(pwd)/scripts/lsan.supp"
export LSAN_OPTIONS="$lsanOptions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# GCC 12's AddressSanitizer can place code over its own shadow memory when
# the kernel randomises mappings with more than 28 bits, as newer kernels
# may; such a run goes without address randomisation.
launcher=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2> /dev/null || echo 28)" -gt 28 ]; then
    launcher=(setarch "$(uname -m)" -R)
fi
runSuite build-sanitize "${launcher[@]}" || failed+=("sanitizers")

echo "=== ThreadSanitizer"
# The module and the host tests again, under ThreadSanitizer: the tests that
# drive the module from several threads (a host that reconfigures while it
# processes, the window's timer beside the audio) must show no data race.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizeFlags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizeFlags" \
    -DVELMORA_SANITIZE=thread -DVELMORA_BENCHMARKS=OFF > /dev/null
cmake --build build-tsan -j "$jobs" --target Velmora_VST3 velmora_host_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
runSuite build-tsan "${launcher[@]}" -R '^host\.' || failed+=("threads")

echo "=== Fuzzing"
# libFuzzer comes with clang, which compiles the whole tree again, the
# framework too, with the fuzzer's coverage and the same sanitizers and
# options as above. Only the fuzz targets are built; the tree's only tests
# are theirs. Pedal needs no display here.
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizeFlags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizeFlags" \
    -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF -DVELMORA_BENCHMARKS=OFF > /dev/null
cmake --build build-fuzz -j "$jobs" --target velmora_fuzz_state velmora_fuzz_stream
(cd build-fuzz && "${launcher[@]}" ctest --output-on-failure -j "$jobs") || failed+=("fuzzing")

if [ ${#failed[@]} -ne 0 ]; then
    echo "Tests failed: ${failed[*]}" >&2
    exit 1
fi
echo "All tests passed, in Release, under the sanitizers, under ThreadSanitizer and in the fuzz run."
