# Writes the page with the module inside it, so that it is one file.
#   cmake -DPAGE=page.html -DMODULE=pole.js -DOUTPUT=pole.html -P page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${PAGE}" page)
file(READ "${MODULE}" module)
# Inside a script element, this would end it.
string(FIND "${module}" "</script" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script")
endif()
string(REPLACE "/* the module */" "${module}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
