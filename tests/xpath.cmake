# What an XPath expression gives of the XML or XHTML page that COMMAND
# writes to its standard output, as xmllint (XMLLINT) reads it, stripped:
#
#   xpath(VAR EXPRESSION COMMAND [ARG...])
#
# An empty node-set is no error; a page that the command or xmllint cannot
# read is. Included by the checks of the manuals' pages.
function(xpath var expression)
  execute_process(COMMAND ${ARGN} COMMAND ${XMLLINT} --xpath "${expression}" -
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULTS_VARIABLE statuses)
  if(NOT statuses MATCHES "^0;[0-9]+$" OR (err AND NOT err MATCHES "XPath set is empty"))
    message(FATAL_ERROR "${ARGN}: ${expression}: ${err}")
  endif()
  string(STRIP "${out}" out)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()
