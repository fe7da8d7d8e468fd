# pondera_library(name [INTERFACE] SOURCES a.cpp ... LIBS lib ...): one layer of the project, its
# headers reached as "layer/name.hpp" from src/, the layers below it in LIBS. The project's build
# options (warnings, the floating-point settings, sanitizers) stay private to the project's own
# code: a consumer of the library gets its headers, not its warnings.
function(pondera_library name)
  cmake_parse_arguments(ARG "INTERFACE" "" "SOURCES;LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PONDERA_LIBRARIES ${name})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE pondera_options)
  endif()
endfunction()

# pondera_add_test(name SOURCES a.cpp ... LIBS lib ... [DEFINITIONS d ...]): one GoogleTest
# executable, discovered by CTest.
function(pondera_add_test name)
  if(NOT PONDERA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main pondera_options)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  if(EMSCRIPTEN)
    pondera_wasm_catch_exceptions(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
