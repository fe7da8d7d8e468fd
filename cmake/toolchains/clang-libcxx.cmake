# The host, built by clang against LLVM's C++ library (libc++) instead of libstdc++: the same
# bytes must come out. GoogleTest is then built from its sources for that library.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(PONDERA_GTEST_FROM_SOURCE ON CACHE BOOL "")
# {fmt} and CLI11 on this machine are built for libstdc++: pondera is left out.
set(PONDERA_BUILD_TOOL OFF CACHE BOOL "")
