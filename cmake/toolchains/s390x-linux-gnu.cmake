# Cross-build for s390x Linux with Debian's g++-s390x-linux-gnu; programs and tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PONDERA_CROSS_TRIPLE s390x-linux-gnu)
set(PONDERA_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
