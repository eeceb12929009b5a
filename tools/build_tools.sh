# Sourced by tools/run.sh, tools/test.sh, tools/soak.sh and tools/fuzz.sh: the debug information, linker
# and compiler cache their builds use, appended to the caller's cmake_args, so that the test command run
# after the program builds only what it adds.
# Some hundred test programs each link the whole console: the LLVM linker does that several times faster.
# Line tables are all a backtrace, a sanitizer report or a debugger's step needs; full debug information
# made each test program some 36 MB, several GB for the tree, and its links slow.
# The sanitizer trees (Debug) are optimised a little, as the sanitizers advise: their tests run about
# twice as fast as unoptimised, and the compiler's time is in its front end either way.
cmake_args+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
             "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1")
if command -v ld.lld > /dev/null; then
    cmake_args+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
fi
# The three builds of a CI run (plain, address and thread sanitizer) share nothing, so a compiler cache
# keyed on paths relative to the checkout is what keeps repeated runs short.
if command -v ccache > /dev/null; then
    export CCACHE_BASEDIR="$PWD"
    # Debug information names the folder it was built in; a clone elsewhere still hits the cache.
    export CCACHE_NOHASHDIR=1
    cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
