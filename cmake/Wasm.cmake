# WebAssembly: every executable (the programs, the unit tests) runs under node as a native program
# does, on the process's own standard input, output and files (NODERAWFS). Its module is compiled
# synchronously: the asynchronous loader would fetch() the .wasm by its file path on node 18 and
# later, which have fetch, and fail. The page's programs (web/) set PONDERA_WEB and are linked for
# the browser instead.
target_link_options(pondera_options INTERFACE
  "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:PONDERA_WEB>>>:-sENVIRONMENT=node;-sNODERAWFS=1;-sWASM_ASYNC_COMPILATION=0>"
  -sALLOW_MEMORY_GROWTH=1)

# The in-process test helpers end a session by throwing, which WebAssembly code catches only when
# built to (the programs are not: they throw nothing, and the catching would slow every call).
function(pondera_wasm_catch_exceptions)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
    target_link_options(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
  endforeach()
endfunction()
