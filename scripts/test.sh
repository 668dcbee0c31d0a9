#!/usr/bin/env bash
# Sets up a Debian 12 machine, checks the code's format, builds Quendro, lints
# it and runs every test: once in the ordinary build, then once more built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)

# The code as the committed .clang-format lays it out (Debian's clang-format).
find src tests \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run -Werror

# The benchmarks are built too, so they keep compiling; bench/run.sh runs them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRO_BENCH=ON
cmake --build build -j "$jobs"

# The linter (the committed .clang-tidy; Debian's clang-tidy) over the sources
# of src/ and tests/ the build compiles, as it compiles them: after the build,
# which writes the compilation database and the headers uic makes. It takes
# about seven minutes of CPU, under four on two cores; any finding fails.
root=$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$(pwd -P)")
run-clang-tidy -p build -j "$jobs" -quiet "^$root/(src|tests)/"

ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDRO_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE nosanitize
