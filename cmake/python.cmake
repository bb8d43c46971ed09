# A Python that has module, where Debian's package gives it to
# /usr/bin/python3 and a Python of one's own on the PATH (pyenv's) may
# lack it: python_with(module var package).
function(python_with module var package)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  foreach(python ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${python} -c "import ${module}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed EQUAL 0)
      set(${var} ${python} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No Python with ${module}: install ${package}")
endfunction()
