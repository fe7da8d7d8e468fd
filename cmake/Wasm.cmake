# WebAssembly: every executable (the programs, the unit tests) runs under node as a native program
# does, on the process's own standard input, output and files (NODERAWFS). Its module is compiled
# synchronously: the asynchronous loader would fetch() the .wasm by its file path on node 18 and
# later, which have fetch, and fail. A standard descriptor closed at the start stays closed for the
# program (node_standard_descriptors.js); standard output and error are written by node directly
# (node_standard_output.js). The page's programs (web/) set PONDERA_WEB and are linked
# for the browser instead.
target_link_options(pondera_options INTERFACE
  "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:PONDERA_WEB>>>:-sENVIRONMENT=node;-sNODERAWFS=1;-sWASM_ASYNC_COMPILATION=0;--pre-js=${CMAKE_CURRENT_LIST_DIR}/node_standard_descriptors.js;--js-library=${CMAKE_CURRENT_LIST_DIR}/node_standard_output.js>"
  -sALLOW_MEMORY_GROWTH=1)

# Packed arithmetic (two doubles to a register) for the row kernels and wherever the compiler finds
# independent operations side by side: each lane is the IEEE operation, so the bits are those of
# the scalar code. Node and every current browser run such modules.
target_compile_options(pondera_options INTERFACE -msimd128)

# The in-process test helpers end a session by throwing, which WebAssembly code catches only when
# built to (the programs are not: they throw nothing, and the catching would slow every call).
function(pondera_wasm_catch_exceptions)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
    target_link_options(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
  endforeach()
endfunction()

# pondera's libraries are header-only ones, or can be: Debian's headers serve any target. Each is
# given to find_package as a package of this build, its headers alone on the include path (never
# the host's whole /usr/include, whose C library is not the target's).
function(pondera_wasm_header_package package target header_dir)
  set(dir ${PROJECT_BINARY_DIR}/header-packages/${package})
  get_filename_component(name ${header_dir} NAME)
  if(EXISTS ${header_dir})
    file(MAKE_DIRECTORY ${dir}/include)
    file(CREATE_LINK ${header_dir} ${dir}/include/${name} SYMBOLIC)
    file(WRITE ${dir}/${package}Config.cmake
      "if(NOT TARGET ${target})\n"
      "  add_library(${target} INTERFACE IMPORTED)\n"
      "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir}/include\n"
      "    INTERFACE_COMPILE_DEFINITIONS \"${ARGN}\")\n"
      "endif()\n")
    set(${package}_DIR ${dir} CACHE PATH "")
  endif()
endfunction()
pondera_wasm_header_package(CLI11 CLI11::CLI11 /usr/include/CLI)
pondera_wasm_header_package(fmt fmt::fmt /usr/include/fmt FMT_HEADER_ONLY=1)
pondera_wasm_header_package(nlohmann_json nlohmann_json::nlohmann_json /usr/include/nlohmann)
