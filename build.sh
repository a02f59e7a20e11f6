#!/usr/bin/env bash
# Quarrow build driver.
#   ./build.sh deps   install what is missing (Debian packages)
#   ./build.sh test   deps, then a release build (clang, CMake's default
#                     generator) and an ASan+UBSan build (Ninja) beside it, GCC's
#                     front end over the game's sources, every test in both
#                     builds, and a short smoke run of each fuzz target
#   ./build.sh run    deps, the game's optimised build (build/game), then the game
#                     on a copy of Game/ in build/run/ (add -Dedicated_Server:TRUE
#                     for a server)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc)
PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-dev
          libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libenet-dev libstb-dev fonts-dejavu-core lld
          libsdl2-dev xvfb xdotool x11-apps
          libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgbm1 libgl1 libglx-mesa0)

deps() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" = 0 ] || sudo=sudo
        $sudo apt-get update -qq
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}

# The compilers and linkers allocate hundreds of megabytes each: with their heap
# in the kernel's huge pages (where the kernel gives them to programs that ask,
# as Debian's does) clang faults it in 2 MB at a time instead of 4 KB, and the
# sanitizer build's libraries spend about half as long in the kernel. A C
# library older than the setting ignores it.
with_huge_pages() {
    GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 "$@"
}

# The test command's release build checks behaviour, so it links without
# link-time optimisation: that pass compiles the whole game a second time at link
# time, and every object would carry both forms. It optimises at -O2 rather than
# CMake's -O3 for a release: the libraries compile in about a sixth less time,
# and the tests run the same code paths. Figures come from a build with
# the defaults (HACKING.md "Building by hand"); the benchmarks here are built,
# unoptimised, to check that they build. It is also the README's plain CMake
# build: CMake's default generator (the sanitizer build uses Ninja), so one build
# checks that a build by hand with either keeps working and the whole tree is
# compiled once optimised, not a second time for that check.
# It compiles with clang, as the sanitizer build does: this tree builds in about
# two fifths less processor time with it than with GCC (the tests' sources, at
# -O0, in half); GCC, the system's compiler that builds the game for players,
# checks every source of the game in gcc_check.
# Both builds compile each target's sources in one batch (UNITY_BATCH): a header's
# inline functions are then compiled and instrumented once a library instead of
# once every sixteen sources, an eighth of the release build's processor time and
# a sixth of the sanitizer build's; every two sources of a target share a scope,
# so no name clash can hide in a batch that a build by hand puts together.
UNITY_BATCH=0
configure_release() {
    # A folder an earlier version configured with Ninja or with GCC starts again.
    local cache=build/release/CMakeCache.txt
    if [ -f "$cache" ] && { grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache" ||
                            ! grep -qs '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++$' "$cache"; }; then
        rm -rf build/release
    fi
    CC=clang CXX=clang++ cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQR_BENCH=ON -DQR_BENCH_OPT=-O0 \
        -DQR_BENCH_ONE_PROGRAM=ON -DQR_LTO=OFF -DQR_UNITY_BATCH="$UNITY_BATCH" >/dev/null
}

release() {
    configure_release
    with_huge_pages cmake --build build/release -j"$JOBS"
}

# The game as players and servers run it: a release build with the defaults
# (link-time optimisation where the toolchain can, about an eighth off a dedicated
# server's step), the game alone, in a folder of its own.
game() {
    cmake -S . -B build/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF >/dev/null
    with_huge_pages cmake --build build/game -j"$JOBS" --target quarrow
}

configure_sanitize() {
    CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQR_SANITIZE=ON -DQR_FUZZ=ON -DQR_UNITY_BATCH="$UNITY_BATCH" >/dev/null
}

# GCC builds the game for players (./build.sh run, the README's plain lines) and
# the test command's builds use clang, so every source of the game and its tools
# also goes through GCC's front end with the build's warnings (errors and the
# warnings of the language; not the optimiser's own, which a player's build at
# -O3 may add): a change that only clang accepts fails here. No code is made:
# the compile lines of a configured build folder, each with -fsyntax-only.
gcc_check() {
    rm -rf build/gcc-check
    CC=gcc CXX=g++ cmake -S . -B build/gcc-check -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQR_TESTS=OFF -DQR_LTO=OFF -DQR_UNITY_BATCH="$UNITY_BATCH" >/dev/null
    (cd build/gcc-check && ninja -t commands | grep -e ' -c ' |
        with_huge_pages xargs -d '\n' -n 1 -P "$JOBS" sh -c 'eval "$1" -fsyntax-only' sh)
}

sanitize() {
    configure_sanitize
    with_huge_pages cmake --build build/asan -j"$JOBS"
}

# The sanitizer build runs beside the release build and its tests, at the idle
# priority: it takes only the processor time those leave (links one at a time,
# tests waiting on their programs): the release tests lose a few seconds to it
# (shared caches), the sanitizer build gains minutes, and once they are done it
# runs at the ordinary priority (sanitize_rest). GCC's check then runs the same
# way beside the sanitized tests, which leave little but their last minutes,
# and what is left of it after them at the ordinary priority (gcc_check_rest).
# Their output goes to build/sanitize.log and build/gcc-check.log, shown when
# one fails; they stop when the command does.
BACKGROUND_PIDS=()
# Starts a step in the background at the idle priority, in a process group of its
# own (to stop it whole); its process id is the last of BACKGROUND_PIDS.
start_idle() {
    mkdir -p build
    set -m
    ( chrt --idle -p 0 "$BASHPID" >/dev/null 2>&1 || renice -n 19 -p "$BASHPID" >/dev/null
      "$@" ) &
    BACKGROUND_PIDS+=($!)
    set +m
    trap 'for pid in "${BACKGROUND_PIDS[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT
}
start_sanitize() { start_idle eval 'sanitize >build/sanitize.log 2>&1'; SANITIZE_PID=${BACKGROUND_PIDS[-1]}; }
start_gcc_check() { start_idle eval 'gcc_check >build/gcc-check.log 2>&1'; GCC_CHECK_PID=${BACKGROUND_PIDS[-1]}; }

# Lifts a background step to the ordinary priority: on a machine that is busy
# with other work (a developer's own, a CI host's neighbours), the idle priority
# would leave it next to nothing for as long as that work runs. Every process
# below it now (Ninja starts each compiler in a process group of its own, so the
# tree is walked, not the group), twice over for those started meanwhile by a
# process not lifted yet; the superuser may, others may not (it then goes on as
# it was).
lift() {
    local top=$1 round pid
    for round in 1 2; do
        for pid in $(ps -e -o pid= -o ppid= | awk -v top="$top" '
                { parent[$1] = $2 }
                END { for (p in parent) { q = p
                          while (q != "" && q != top && q > 1) q = parent[q]
                          if (q == top) print p } }'); do
            chrt --other -p 0 "$pid" >/dev/null 2>&1 && renice -n 0 -p "$pid" >/dev/null 2>&1 || true
        done
    done
}

# Lifts a background step, waits for it, and shows its log's end when it failed.
finish() {
    local pid=$1 log=$2 what=$3 status=0
    lift "$pid"
    wait "$pid" || status=$?
    # Its process group is gone: the exit trap no longer stops it.
    local kept=() p
    for p in "${BACKGROUND_PIDS[@]}"; do [ "$p" = "$pid" ] || kept+=("$p"); done
    BACKGROUND_PIDS=("${kept[@]}")
    if ((status)); then
        tail -n 60 "$log"
        echo "$what failed ($log)."
    fi
    return "$status"
}
sanitize_rest() {
    finish "$SANITIZE_PID" build/sanitize.log "The sanitizer build" || return 10
    start_gcc_check
}
gcc_check_rest() {
    finish "$GCC_CHECK_PID" build/gcc-check.log "GCC's check of the game's sources" || return 20
}

# Runs a step and says how long it took.
timed() {
    local start=$SECONDS
    "$@"
    local took=$((SECONDS - start))
    echo "=== $1: $((took / 60))m$((took % 60))s"
}

# The tests that run real programs spend most of their time waiting on them (for
# a line, for a connection's time-out), so twice as many tests as cores run at
# once (TEST_JOBS sets it).
# A sanitized process keeps the blocks it freed poisoned until 16 MB more have
# been freed after them (the sanitizer's own default holds 256 MB): a use after
# free is caught while its block waits there, and the processes reuse their
# memory sooner instead of faulting in fresh pages for every allocation, which
# took a sixth of the sanitized test step's time. A block keeps the innermost 8
# calls of where it was made and freed (the default keeps 30): a report still
# names both places, and each allocation unwinds a quarter as far. Free memory
# stays with the process instead of going back to the system every few seconds:
# each giving back flushed every processor's page tables and the memory came
# back a page fault at a time (a tenth of the sanitized tests' system time).
TEST_ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:malloc_context_size=8:allocator_release_to_os_interval_ms=-1
run_tests() {
    local dir=$1
    echo "=== tests: $dir"
    (cd "$dir" && ASAN_OPTIONS=$TEST_ASAN_OPTIONS UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"${TEST_JOBS:-$((JOBS * 2))}" --timeout 300)
}

fuzz_smoke() {
    shopt -s nullglob
    local bins=(build/asan/fuzz/fuzz_*)
    # Nothing else runs by then: every core fuzzes, one target each.
    local slots=$JOBS
    # Each target runs FUZZ_SECONDS; by default the whole smoke fuzzes for about
    # three quarters of a minute of wall time whatever the number of targets and
    # cores (at least 3 s and at most 20 s a target): every target replays its
    # seeds and fuzzes a little; longer runs are for fuzzing by hand (HACKING.md).
    local secs=${FUZZ_SECONDS:-$((${#bins[@]} ? 45 * slots / ${#bins[@]} : 20))}
    [ -n "${FUZZ_SECONDS:-}" ] || secs=$((secs < 3 ? 3 : secs > 20 ? 20 : secs))
    # libFuzzer stops once more than the whole seconds asked for have passed, so a
    # target asked for n seconds runs for n + 1: it is asked for one less.
    local asked=$((secs > 1 ? secs - 1 : 1))
    local pids=() names=()
    for bin in "${bins[@]}"; do
        local name=${bin##*/fuzz_}
        mkdir -p "fuzz-out/$name"
        echo "=== fuzz: $name (${secs}s)"
        "$bin" -max_total_time="$asked" -print_final_stats=0 -artifact_prefix="fuzz-out/$name-" \
            "fuzz-out/$name" "fuzz/corpus/$name" \
            >"fuzz-out/$name.log" 2>&1 &
        pids+=($!); names+=("$name")
        while (( $(jobs -rp | wc -l) >= slots )); do sleep 0.05; done
    done
    local failed=0
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "fuzz target ${names[$i]} failed:"; tail -40 "fuzz-out/${names[$i]}.log"; failed=1
        fi
    done
    return $failed
}

case "${1:-}" in
    deps) deps ;;
    test)
        deps
        start_sanitize
        timed release
        timed run_tests build/release
        timed sanitize_rest
        timed run_tests build/asan
        timed gcc_check_rest
        timed fuzz_smoke
        echo "All tests passed in $((SECONDS / 60))m$((SECONDS % 60))s."
        ;;
    run)
        deps
        game
        shift
        # The game runs in a folder of its own outside the tracked tree: a fresh copy
        # of the sample data under Game/, beside what the game wrote there before
        # (log, settings, profiles, screenshots, recordings, trophies, caches).
        # A game running there holds an advisory lock on build/run/Game/ (the lock
        # every program takes on its folder's Game/): its data is never copied over.
        RUN_DIR="$ROOT/build/run"
        mkdir -p "$RUN_DIR/Game"
        exec 9<"$RUN_DIR/Game"
        if ! flock -n 9; then
            echo "A game is already running in $RUN_DIR: its data is left as it is." >&2
            echo "Quit it first, or run another one from a folder of its own with its own copy of Game/ (README.md)." >&2
            exit 1
        fi
        cp -a "$ROOT/Game/." "$RUN_DIR/Game/"
        # The game takes the lock itself.
        flock -u 9
        exec 9<&-
        cd "$RUN_DIR"
        exec "$ROOT/build/game/quarrow" "$@"
        ;;
    *) echo "usage: $0 deps|test|run [game options]"; exit 2 ;;
esac
