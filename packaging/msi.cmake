# The Windows installer, an MSI that msitools' wixl makes of pole.wxs and
# of the zip's folder: of what a portable Windows build installs, named
# as its zip, .msi for .zip, where wixl is; or, run as a script, of one:
#   cmake -DFOLDER=pole-1.0-x86_64-windows -DOUTPUT=pole.msi
#         "-DPUBLISHER=Name" [-DVERSION=0.9] -P packaging/msi.cmake
# The same folder and SOURCE_DATE_EPOCH give the same bytes: wixl's clock
# is faked, not the files' times that it reads (NO_FAKE_STAT), which are
# set, and its random package code replaced.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  foreach(line IN LISTS POLE_ARTEFACT_LINES)
    if(line MATCHES "^${POLE_PRESET} [^ ]+\\.zip ([^ ]+) ")
      set(folder ${CMAKE_MATCH_1})
    endif()
  endforeach()
  find_program(WIXL wixl)
  if(NOT folder OR NOT WIXL)
    return()
  endif()
  set(POLE_MSI_FOLDER ${PROJECT_BINARY_DIR}/msi/${folder})
  set(POLE_MSI ${PROJECT_BINARY_DIR}/${folder}.msi)
  add_custom_command(OUTPUT ${POLE_MSI}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${POLE_MSI_FOLDER}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${POLE_MSI_FOLDER} --strip
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${POLE_MSI_FOLDER} -DOUTPUT=${POLE_MSI} -DPUBLISHER=${POLE_PUBLISHER}
      -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS pole ${POLE_NOTICE} ${PROJECT_BINARY_DIR}/pole.html ${PROJECT_BINARY_DIR}/pole.cs.html
      ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_CURRENT_LIST_DIR}/pole.wxs VERBATIM)
  add_custom_target(msi ALL DEPENDS ${POLE_MSI})
  add_dependencies(msi manuals)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
foreach(tool wixl msibuild faketime iconv touch)
  find_program(${tool} ${tool} REQUIRED)
endforeach()
if(NOT VERSION)
  set(VERSION ${POLE_VERSION})
endif()
# string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time where it is set, and
# both times below are the same one.
string(TIMESTAMP epoch "%s" UTC)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP now "%Y-%m-%d %H:%M:%S" UTC)
# Windows Installer knows pole by its UpgradeCode, which never changes,
# and each version of it by a ProductCode of its own.
set(upgrade D63C8221-13BC-44AB-8A7F-722CDB07EAA2)
string(UUID product NAMESPACE ${upgrade} NAME "pole ${VERSION}" TYPE SHA1 UPPER)
string(UUID start_menu NAMESPACE ${upgrade} NAME "Start menu" TYPE SHA1 UPPER)
string(UUID package NAMESPACE ${upgrade} NAME "pole ${VERSION} ${epoch}" TYPE SHA1 UPPER)
# wixl 0.101 takes no letter beyond ASCII from its command line, and writes
# a database with no code page, which each Windows reads in its own: the
# publisher's letters go without their diacritics, as pole's texts do.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${PUBLISHER}"
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${iconv} -f UTF-8 -t ASCII//TRANSLIT
  OUTPUT_VARIABLE publisher COMMAND_ERROR_IS_FATAL ANY)

# A component for each file, named as the file is, at the release's time;
# wixl finds a file by a relative path only.
file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)
set(components "")
set(refs "")
foreach(f IN LISTS files)
  string(APPEND components "<Component Id=\"${f}\" Guid=\"*\" Win64=\"yes\">"
    "<File Id=\"${f}\" Source=\"${f}\" KeyPath=\"yes\"/></Component>\n")
  string(APPEND refs "<ComponentRef Id=\"${f}\"/>\n")
endforeach()
execute_process(COMMAND ${touch} -d @${epoch} ${files} WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${OUTPUT}.wxs "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\"><Fragment>
<DirectoryRef Id=\"INSTALLDIR\">\n${components}</DirectoryRef>
<ComponentGroup Id=\"Files\">\n${refs}</ComponentGroup></Fragment></Wix>\n")

execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 NO_FAKE_STAT=1 ${faketime} "${now}"
    ${wixl} --arch x64 -o ${OUTPUT} -D Version=${VERSION} -D "Publisher=${publisher}"
    -D "Description=${POLE_DESCRIPTION}" -D ProductCode=${product} -D UpgradeCode=${upgrade}
    -D StartMenuCode=${start_menu} ${CMAKE_CURRENT_LIST_DIR}/pole.wxs ${OUTPUT}.wxs
  WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.wxs)
# The subject, author and template as wixl wrote them, and the package code.
execute_process(COMMAND ${msibuild} ${OUTPUT} -s "pole ${VERSION}" "${publisher}" "x64;1033"
  "{${package}}" COMMAND_ERROR_IS_FATAL ANY)
