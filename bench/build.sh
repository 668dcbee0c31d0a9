# Sourced by the benchmarks' scripts: sets up the machine and builds the
# program, the bare Qt baseline and the X client into $build, build-bench/
# unless QUENDRO_BENCH_BUILD names another folder (a folder of its own: the
# tests are not built there).
build=${QUENDRO_BENCH_BUILD:-build-bench}
bash scripts/setup.sh --tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRO_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${QUENDRO_BENCH_JOBS:-2}"
