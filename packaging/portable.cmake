# The folder that the release's zip and tarballs hold, which runs wherever
# it is unpacked: the program with its manuals, READMEs, licence and the
# notice of what else it holds (packaging/notice.cmake) beside it, as
# `cmake --install` puts them under its prefix. Included by
# packaging/install.cmake when POLE_PORTABLE is on.

install(FILES ${POLE_NOTICE} DESTINATION .)
if(NOT WIN32)
  install(FILES man/pole.1 LICENSE README.md README.cs.md DESTINATION .)
  install(FILES man/cs/pole.1 DESTINATION cs)
  return()
endif()

# Text with CRLF line ends, which every Windows editor shows as lines, as
# .txt files, which it opens; each names the others as the zip holds them,
# in a link or in code: LICENSE is a word of the text too.
foreach(pair "LICENSE;LICENSE.txt" "README.md;README.txt" "README.cs.md;README.cs.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${PROJECT_SOURCE_DIR}/${from} text)
  string(REGEX REPLACE "([[(`])(LICENSE|README|README\\.cs)(\\.md)?([])`])" "\\1\\2.txt\\4" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/${to} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
  install(FILES ${PROJECT_BINARY_DIR}/${to} DESTINATION .)
endforeach()

# Windows has no man, so the manuals come as web pages.
find_program(MANDOC mandoc REQUIRED)
foreach(pair "man/pole.1;pole.html;en" "man/cs/pole.1;pole.cs.html;cs")
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(GET pair 2 lang)
  add_custom_command(OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC} -DSOURCE=${PROJECT_SOURCE_DIR}/${from}
      -DLANG=${lang} "-DOS=pole ${PROJECT_VERSION}" -DOUTPUT=${to}
      -P ${PROJECT_SOURCE_DIR}/packaging/manual.cmake
    DEPENDS ${from} packaging/manual.cmake packaging/manual.html VERBATIM)
  install(FILES ${PROJECT_BINARY_DIR}/${to} DESTINATION .)
endforeach()
add_custom_target(manuals ALL DEPENDS pole.html pole.cs.html)
