# The oldest Linux that the READMEs say a static program runs on is no
# older than the one that its ABI tag asks for, where the C library gave it
# one: glibc does, musl does not.
#   cmake -DPROG=pole -DREADELF=readelf -P tests/linux/Kernel.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../hardening/tools.cmake)
look(notes ${READELF} --notes)
set(tag "")
if(notes MATCHES "NT_GNU_ABI_TAG[^\n]*\n *OS: Linux, ABI: ([0-9.]+)")
  set(tag ${CMAKE_MATCH_1})
endif()

# Where file says "words VERSION", with any line breaks in the words.
function(expect_oldest file words)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../../${file} text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  if(NOT text MATCHES "${words} ([0-9]+(\\.[0-9]+)+)")
    message(FATAL_ERROR "${file} names no oldest Linux for the tarballs (\"${words}\")")
  endif()
  if(tag AND CMAKE_MATCH_1 VERSION_LESS tag)
    message(FATAL_ERROR "${file}: Linux ${CMAKE_MATCH_1}, but the program asks for ${tag}")
  endif()
  message(STATUS "${file}: Linux ${CMAKE_MATCH_1}; the program's ABI tag: \"${tag}\"")
endfunction()
expect_oldest(README.md "of their architecture from Linux")
expect_oldest(README.cs.md "dané architektury od Linuxu")
