# Cross-build for i686 Linux with Debian's g++-i686-linux-gnu; programs and tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PONDERA_CROSS_TRIPLE i686-linux-gnu)
set(PONDERA_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# Plain double arithmetic in SSE2 registers, as on every other target; without it the x87 unit's
# wider intermediates would change results (and the build refuses to compile).
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
