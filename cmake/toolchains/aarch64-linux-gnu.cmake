# Cross-build for aarch64 Linux with Debian's g++-aarch64-linux-gnu; programs and tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PONDERA_CROSS_TRIPLE aarch64-linux-gnu)
set(PONDERA_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
