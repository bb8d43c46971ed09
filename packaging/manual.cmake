# Turns a manual page into a web page that reads like a manual in a
# browser: mandoc's text in packaging/manual.html, which gives it its
# language and a style sheet, inline.
#   cmake -DMANDOC=mandoc -DSOURCE=man/cs/pole.1 -DLANG=cs -DOS="pole 1.0"
#         -DOUTPUT=pole.cs.html -P manual.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${MANDOC} -Thtml -Ofragment "-Ios=${OS}" ${SOURCE}
  OUTPUT_VARIABLE body COMMAND_ERROR_IS_FATAL ANY)
# The Czech page is man(7), whose .TH names its volume in Czech, and so
# gives the source before it, empty, which -Ios fills only where .TH gives
# none.
string(REPLACE "<td class=\"foot-os\"></td>" "<td class=\"foot-os\">${OS}</td>" body "${body}")
file(READ ${CMAKE_CURRENT_LIST_DIR}/manual.html page)
string(REPLACE "@LANG@" "${LANG}" page "${page}")
string(REPLACE "@BODY@" "${body}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
