# Holds the documents to what the release is (packaging/release.cmake): every
# file of the tree that names pole with a version names this one, and names
# only artefacts that the release makes, the folders that they unpack into,
# and paths in those, or a file's own bill; both READMEs offer every
# artefact and name the oldest C library that the packages run on; the
# newest entry of the changelog, and of NEWS.md, is this version's, and
# the manuals bear its date and name it in their footers; the manual's
# one-line description is the release's. Each place that fails is named.
include(${CMAKE_CURRENT_LIST_DIR}/faults.cmake)

set(artefacts "")
set(folders "")
set(bills "")
foreach(line IN LISTS POLE_ARTEFACT_LINES)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 1 file)
  list(GET fields 2 folder)
  list(APPEND artefacts ${file})
  list(APPEND folders ${folder})
  # The bill of each file, which the release makes beside it.
  if(NOT line MATCHES "^(bom|vex|openvex|record|repo) ")
    list(APPEND bills ${file}.cdx.json)
  endif()
endforeach()

# The tree's own files, every folder's, not what git, a build or npm put
# in it.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.*)
list(REMOVE_ITEM tops .git build)
set(files "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${SOURCE}/${top})
    file(GLOB_RECURSE more RELATIVE ${SOURCE} ${SOURCE}/${top}/*)
    list(APPEND files ${more})
  else()
    list(APPEND files ${top})
  endif()
endforeach()
list(REMOVE_ITEM files package-lock.json packaging/release.cmake)
foreach(f IN LISTS files)
  # The changelog and NEWS.md are history: only the newest entry of each
  # is this version's.
  if(f STREQUAL "packaging/changelog" OR f STREQUAL "NEWS.md")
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
      if(NOT name MATCHES "^pole[ (]" AND NOT name IN_LIST artefacts AND NOT name IN_LIST bills
          AND NOT top IN_LIST folders)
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
  if(NOT text MATCHES "glibc ${POLE_GLIBC}[ \n]")
    fault("${readme}: does not say that the packages need glibc ${POLE_GLIBC}")
  endif()
endforeach()

file(STRINGS ${SOURCE}/packaging/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^pole \\(${POLE_VERSION}\\) ")
  fault("packaging/changelog: the newest entry is not for pole ${POLE_VERSION}: ${first}")
endif()
file(STRINGS ${SOURCE}/NEWS.md newest REGEX "^## " LIMIT_COUNT 1)
if(NOT newest MATCHES "^## pole ${POLE_VERSION},")
  fault("NEWS.md: the newest entry is not for pole ${POLE_VERSION}: ${newest}")
endif()
# The manuals are dated as the newest entry of the changelog, the release,
# both in the English style, which mandoc reads in either macro set; and
# their footers name the release, the English page's by .Os.
file(STRINGS ${SOURCE}/packaging/changelog signed REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "[0-9]+ [A-Z][a-z][a-z] [0-9]+" day "${signed}")
string(REPLACE " " ";" day "${day}")
list(GET day 0 d)
list(GET day 1 mon)
list(GET day 2 year)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(names January February March April May June July August September October November December)
list(FIND months ${mon} m)
list(GET names ${m} month)
math(EXPR d "${d}")
set(date "${month} ${d}, ${year}")
# The line of a page that begins with the macro, which must be as given.
function(expect_macro page macro want why)
  file(STRINGS ${SOURCE}/${page} line REGEX "^\\.${macro}( |$)" ENCODING UTF-8)
  if(NOT line STREQUAL ".${macro} ${want}")
    fault("${page}: ${line}, not .${macro} ${want}, ${why}")
  endif()
endfunction()
expect_macro(man/pole.1 Dd "${date}" "the changelog's date")
expect_macro(man/pole.1 Os "pole ${POLE_VERSION}" "the release")
expect_macro(man/cs/pole.1 TH "POLE 1 \"${date}\" \"pole ${POLE_VERSION}\" \"Uživatelské příkazy\""
  "the changelog's date and the release")
expect_macro(man/pole.1 Nd "${POLE_DESCRIPTION}" "the release's description")
fail_on_faults()
