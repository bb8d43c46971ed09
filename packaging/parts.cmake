# What pole's link takes from the system, for the builds that others get
# copies of (the portable folders, the packages, the web page): the
# linker's trace of the files that it took (packaging/trace.cmake), which
# packaging/parts.py reads into parts.json, for the release's bill of
# materials, and POLE_NOTICE, the notice that each copy carries beside
# LICENSE. It needs Python with python3-debian, and dpkg. Included by the
# top CMakeLists.txt.

include(${PROJECT_SOURCE_DIR}/cmake/python.cmake)
python_with(debian python python3-debian)
set(trace ${PROJECT_BINARY_DIR}/link-trace.txt)
get_property(launcher TARGET pole PROPERTY CXX_LINKER_LAUNCHER)
set_property(TARGET pole PROPERTY CXX_LINKER_LAUNCHER ${launcher}
  ${CMAKE_COMMAND} -DTRACE=${trace} -P ${CMAKE_CURRENT_LIST_DIR}/trace.cmake --)

# GNU ld names the members that it takes of an archive only when asked twice.
set(options "")
if(EMSCRIPTEN)
  # The JavaScript runtime is the compiler's own, and the link-time
  # optimiser takes in more than it keeps: the symbol map tells what it kept.
  target_link_options(pole PRIVATE LINKER:--trace --emit-symbol-map)
  file(REAL_PATH ${CMAKE_CXX_COMPILER} compiler)
  find_program(POLE_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
  list(APPEND options --runtime ${compiler} --symbols $<TARGET_FILE:pole>.symbols --nm ${POLE_NM})
else()
  target_link_options(pole PRIVATE LINKER:--trace,--trace)
endif()

set(licence LICENSE)
if(EMSCRIPTEN)
  set(licence "its text above")
elseif(WIN32)
  set(licence LICENSE.txt)
  list(APPEND options --crlf --objdump ${CMAKE_OBJDUMP})
endif()
if(POLE_RELEASE)
  list(APPEND options --strict)
endif()
# A package's parts as a Debian package's copyright file gives them.
set(dep5 "")
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT POLE_PORTABLE)
  set(dep5 ${PROJECT_BINARY_DIR}/copyright)
  list(APPEND options --dep5 ${dep5})
endif()

# The programs that compiled, assembled and linked pole, whose packages
# parts.py names for the bill of materials (tools.json): the compiler, and
# what it runs, as it names them, or as emscripten's configuration does.
set(tools ${CMAKE_CXX_COMPILER})
if(EMSCRIPTEN)
  find_program(POLE_EM_CONFIG em-config REQUIRED)
  execute_process(COMMAND ${POLE_EM_CONFIG} LLVM_ROOT OUTPUT_VARIABLE llvm OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${POLE_EM_CONFIG} BINARYEN_ROOT OUTPUT_VARIABLE binaryen
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # Debian's emscripten runs LLVM's tools by their versioned names
  # (clang++-14), which alone a minimal system has.
  foreach(setting CLANG_ADD_VERSION LLVM_ADD_VERSION)
    execute_process(COMMAND ${POLE_EM_CONFIG} ${setting} OUTPUT_VARIABLE ${setting}
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT ${setting} STREQUAL "" AND NOT ${setting} STREQUAL "None")
      set(${setting} -${${setting}})
    else()
      set(${setting} "")
    endif()
  endforeach()
  list(APPEND tools ${llvm}/clang++${CLANG_ADD_VERSION} ${llvm}/wasm-ld${LLVM_ADD_VERSION}
    ${binaryen}/bin/wasm-opt)
else()
  foreach(prog cc1plus as ld)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=${prog} OUTPUT_VARIABLE path
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
      find_program(POLE_TOOL_${prog} ${path} REQUIRED NO_CACHE)
      set(path ${POLE_TOOL_${prog}})
    endif()
    list(APPEND tools ${path})
  endforeach()
endif()
set(found "")
foreach(tool IN LISTS tools)
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "${tool}, which the build runs, is not there, so no package of it can be named")
  endif()
  file(REAL_PATH ${tool} tool)
  string(APPEND found "${tool}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/tools.txt "${found}")
list(APPEND options --tools ${PROJECT_BINARY_DIR}/tools.txt ${PROJECT_BINARY_DIR}/tools.json)

set(POLE_NOTICE ${PROJECT_BINARY_DIR}/NOTICE)
if(WIN32)
  set(POLE_NOTICE ${PROJECT_BINARY_DIR}/NOTICE.txt)
endif()
add_custom_command(OUTPUT ${POLE_NOTICE} ${PROJECT_BINARY_DIR}/parts.json ${PROJECT_BINARY_DIR}/tools.json ${dep5}
  COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/parts.py ${trace} ${PROJECT_BINARY_DIR}
    "pole ${PROJECT_VERSION} (the ${POLE_PRESET} build)" ${licence} ${PROJECT_BINARY_DIR}/parts.json
    ${POLE_NOTICE} ${options}
  DEPENDS pole ${CMAKE_CURRENT_LIST_DIR}/parts.py ${CMAKE_CURRENT_LIST_DIR}/notices.json VERBATIM)
add_custom_target(notice ALL DEPENDS ${POLE_NOTICE})

