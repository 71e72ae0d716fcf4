#!/usr/bin/env bash
# Builds the test configuration (Debug, benchmarks included: the program's code with AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests' own code with AddressSanitizer) and runs every test and each benchmark
# once; prints the time of both phases at the end. Its debug information is line tables only (-g1): enough for
# the sanitizers' reports, at a part of the cost.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

build=build/test
start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKRV_SANITIZE=ON \
    -DKRV_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
built=$SECONDS

export QT_QPA_PLATFORM=offscreen
# The tests' temporary files (a home for every case, written and removed again) are kept in memory where the
# machine has a gigabyte free there: on a disk every save of the program waits for its file to reach the disk.
# A folder the caller chose stays the one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge 1048576 ]; then
    export TMPDIR=/dev/shm
fi
# The leak check's tracer of this compiler's runtime can take a dynamic TLS block it recorded through
# __tls_get_addr for a wild range and crash at a case's exit ("Tracer caught signal 11"); the threads' TLS
# is still scanned whole without that record.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
tested=$SECONDS

echo "build phase: $((built - start)) s, test phase: $((tested - built)) s"
exit $status
