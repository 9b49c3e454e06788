# The solver worker's script as it goes out: without its comments, indentation and blank lines,
# fewer bytes to send. No string or regular expression of theirs holds "//" after a space.
function(gribouk_script_text code_var)
  set(code "\n${${code_var}}")
  string(REGEX REPLACE "([\n \t])//[^\n]*" "\\1" code "${code}")
  string(REGEX REPLACE "\n[ \t]+" "\n" code "${code}")
  string(REGEX REPLACE "[ \t]+\n" "\n" code "${code}")
  string(REGEX REPLACE "\n\n+" "\n" code "${code}")
  set(${code_var} "${code}" PARENT_SCOPE)
endfunction()

# In the text of the variable text_var, from SOURCE: what in place of the first where, which
# must be there.
function(gribouk_put_in text_var where what)
  string(FIND "${${text_var}}" "${where}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${SOURCE}: no ${where}")
  endif()
  string(LENGTH "${where}" length)
  math(EXPR rest "${at} + ${length}")
  string(SUBSTRING "${${text_var}}" 0 ${at} before)
  string(SUBSTRING "${${text_var}}" ${rest} -1 after)
  set(${text_var} "${before}${what}${after}" PARENT_SCOPE)
endfunction()

# cmake -DSOURCE=page/solver_worker.js -DOUTPUT=site/solver_worker.js [-DCONSTANTS=page_constants.js]
#       -P script_text.cmake
# writes one of them as a file of the site, a classic script: its import of the page's constants
# gives way to "use strict" and the declarations of those it imports.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ ${SOURCE} code)
  if(DEFINED CONSTANTS)
    # Only those the script imports: "const A=1,B=2;" holds them all.
    string(REGEX MATCH "import {([^}]*)} from \"./page_constants.js\";\n" import "${code}")
    if(NOT import)
      message(FATAL_ERROR "${SOURCE}: no import from ./page_constants.js")
    endif()
    set(imported ${CMAKE_MATCH_1})
    file(READ ${CONSTANTS} all)
    string(REGEX MATCHALL "[A-Za-z]+=[0-9]+" declarations "${all}")
    set(kept)
    foreach(declaration ${declarations})
      string(REGEX REPLACE "=.*" "" name "${declaration}")
      if(imported MATCHES "(^|[^A-Za-z])${name}([^A-Za-z]|$)")
        list(APPEND kept ${declaration})
      endif()
    endforeach()
    list(JOIN kept "," constants)
    set(constants "const ${constants};\n")
    gribouk_put_in(code "${import}" "\"use strict\";\n${constants}")
  endif()
  gribouk_script_text(code)
  file(WRITE ${OUTPUT} "${code}")
endif()
