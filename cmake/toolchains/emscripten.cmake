# WebAssembly with Debian's emscripten. The programs and tests run under node; the page's programs
# (web/) are linked for the browser.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Debian's emscripten runs its JavaScript optimiser on node with Debian's acorn, which a node not
# from Debian does not look for: the link step is given Debian's folder of node modules.
set(PONDERA_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's node modules (acorn) for emcc's link step")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PONDERA_NODE_MODULES})
find_program(PONDERA_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PONDERA_NODE} CACHE FILEPATH "" FORCE)
