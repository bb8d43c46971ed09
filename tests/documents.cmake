# Holds the documents to what the release is (packaging/facts.cmake), and
# the Czech README to the English one.
#
#   cmake -DSOURCE=dir -DCHECK=facts|czech -P documents.cmake
#
# facts: every file of the tree that names pole with a version names this
# one, and names only artefacts that the release makes, the folders that
# they unpack into, and paths in those; the README offers every artefact;
# the newest entry of the changelog is this version's; the manual's one-line
# description is the release's. Each place that fails is named.
# czech: README.cs.md has the same code, file names and commands as
# README.md has but in its part on building, which stays English.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/packaging/facts.cmake)

# Each fault is told on a line of its own, and the script fails at the end.
function(fault what)
  message(NOTICE "${what}")
  set_property(GLOBAL APPEND PROPERTY faults "${what}")
endfunction()

# The lines of a file, as a list: a semicolon or a bracket in a line would
# split it, so they stand for themselves only once it is read.
function(lines_of var file)
  file(READ ${SOURCE}/${file} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "facts")
  set(artefacts "")
  set(folders "")
  set(list ${POLE_ARTEFACTS})
  while(list)
    list(POP_FRONT list preset file)
    list(APPEND artefacts ${file})
    string(REGEX REPLACE "\\.(zip|tar\\.gz)$" "" folder ${file})
    list(APPEND folders ${folder})
  endwhile()

  # The tree's own files, not what a build or npm put in it.
  file(GLOB files LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.ci/*)
  foreach(dir bench cmake man packaging tests web)
    file(GLOB_RECURSE more RELATIVE ${SOURCE} ${SOURCE}/${dir}/*)
    list(APPEND files ${more})
  endforeach()
  list(REMOVE_ITEM files package-lock.json packaging/facts.cmake)
  foreach(f IN LISTS files)
    # The changelog is history: only its newest entry is this version's.
    if(f STREQUAL "packaging/changelog")
      continue()
    endif()
    lines_of(lines ${f})
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      string(REGEX MATCHALL "pole[-_ (]+v?[0-9]+(\\.[0-9]+)+[A-Za-z0-9._/-]*" names "${line}")
      foreach(name IN LISTS names)
        string(REGEX REPLACE "[./]+$" "" name "${name}")
        string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" version "${name}")
        if(NOT version STREQUAL POLE_VERSION)
          fault("${f}:${n}: ${name}: pole ${version}, not ${POLE_VERSION}")
          continue()
        endif()
        string(REGEX REPLACE "/.*" "" top "${name}")
        if(NOT name MATCHES "^pole[ (]" AND NOT name IN_LIST artefacts AND NOT top IN_LIST folders)
          fault("${f}:${n}: ${name}: not an artefact of the release, nor what one unpacks into")
        endif()
      endforeach()
    endforeach()
  endforeach()

  foreach(readme README.md README.cs.md)
    file(READ ${SOURCE}/${readme} text)
    foreach(file IN LISTS artefacts)
      string(FIND "${text}" "`${file}`" at)
      if(at LESS 0)
        fault("${readme}: does not offer ${file}")
      endif()
    endforeach()
  endforeach()

  file(STRINGS ${SOURCE}/packaging/changelog first LIMIT_COUNT 1)
  if(NOT first MATCHES "^pole \\(${POLE_VERSION}\\) ")
    fault("packaging/changelog: the newest entry is not for pole ${POLE_VERSION}: ${first}")
  endif()
  file(STRINGS ${SOURCE}/man/pole.1 nd REGEX "^\\.Nd ")
  if(NOT nd STREQUAL ".Nd ${POLE_DESCRIPTION}")
    fault("man/pole.1: ${nd} is not the release's description, ${POLE_DESCRIPTION}")
  endif()
elseif(CHECK STREQUAL "czech")
  # The code of a README, each inline span and each line of a block,
  # sorted; the English one's but in its part on building.
  function(code_of var readme)
    file(READ ${SOURCE}/${readme} text)
    # A semicolon would split an item of a CMake list.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REGEX REPLACE "\n## Building it yourself\n.*(\n## )" "\\1" text "${text}")
    set(code "")
    while(text MATCHES "```\n([^`]*)```")
      string(REPLACE "${CMAKE_MATCH_0}" "" text "${text}")
      string(REPLACE "\n" ";" block "${CMAKE_MATCH_1}")
      list(APPEND code ${block})
    endwhile()
    string(REGEX MATCHALL "`[^`\n]+`" spans "${text}")
    list(APPEND code ${spans})
    list(REMOVE_ITEM code "")
    list(REMOVE_DUPLICATES code)
    list(SORT code)
    set(${var} "${code}" PARENT_SCOPE)
  endfunction()
  code_of(english README.md)
  code_of(czech README.cs.md)
  foreach(c IN LISTS english)
    if(NOT c IN_LIST czech)
      fault("README.cs.md: lacks ${c}, which README.md has")
    endif()
  endforeach()
  foreach(c IN LISTS czech)
    if(NOT c IN_LIST english)
      fault("README.cs.md: has ${c}, which README.md does not")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "usage: cmake -DSOURCE=dir -DCHECK=facts|czech -P documents.cmake")
endif()

get_property(faults GLOBAL PROPERTY faults)
list(LENGTH faults n)
if(n GREATER 0)
  message(FATAL_ERROR "${n} faults")
endif()
