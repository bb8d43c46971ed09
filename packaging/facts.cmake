# What a release of pole is, each fact said once: its version, its one-line
# description, and its artefacts, each beside the preset that builds it
# ("source" is git archive's tarball). The top CMakeLists.txt includes it,
# and CPack takes the version and the description from there. Run as a
# script, it prints the facts a line each, for packaging/release,
# packaging/check-release and the test that holds the documents to them:
#
#   cmake -P packaging/facts.cmake
#   version 1.0
#   description sum and product of five whole numbers, asked for in Czech
#   artefact windows pole-1.0-x86_64-windows.zip
#   ...

set(POLE_VERSION 1.0)
set(POLE_DESCRIPTION "sum and product of five whole numbers, asked for in Czech")
set(POLE_ARTEFACTS
  windows       pole-${POLE_VERSION}-x86_64-windows.zip
  linux-x86_64  pole-${POLE_VERSION}-x86_64-linux.tar.gz
  linux-i686    pole-${POLE_VERSION}-i686-linux.tar.gz
  linux-aarch64 pole-${POLE_VERSION}-aarch64-linux.tar.gz
  linux-armhf   pole-${POLE_VERSION}-armhf-linux.tar.gz
  package       pole_${POLE_VERSION}_amd64.deb
  package       pole-${POLE_VERSION}-1.x86_64.rpm
  package-arm64 pole_${POLE_VERSION}_arm64.deb
  package-armhf pole_${POLE_VERSION}_armhf.deb
  web           pole-${POLE_VERSION}.html
  source        pole-${POLE_VERSION}.tar.gz)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(lines "version ${POLE_VERSION}\ndescription ${POLE_DESCRIPTION}\n")
  set(artefacts ${POLE_ARTEFACTS})
  while(artefacts)
    list(POP_FRONT artefacts preset file)
    string(APPEND lines "artefact ${preset} ${file}\n")
  endwhile()
  # message() would write to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
endif()
