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

# cmake -DSOURCE=page/solver_worker.js -DOUTPUT=site/solver_worker.js [-DCONSTANTS=page_constants.js]
#       -P script_text.cmake
# writes one of them as a file of the site, with the page's constants after its "use strict".
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ ${SOURCE} code)
  if(DEFINED CONSTANTS)
    file(READ ${CONSTANTS} constants)
    string(FIND "${code}" "\"use strict\";\n" strict)
    if(strict LESS 0)
      message(FATAL_ERROR "${SOURCE}: no \"use strict\"; line to put the constants after")
    endif()
    string(REPLACE "\"use strict\";\n" "\"use strict\";\n${constants}" code "${code}")
  endif()
  gribouk_script_text(code)
  file(WRITE ${OUTPUT} "${code}")
endif()
