# cmake -DSOURCE=page/index.html -DOUTPUT=site/index.html -DFOLDER=... -DCONSTANTS=page_constants.js
#       -DDIALOGS=... -P inline_page.cmake
# Writes the page with its style sheet and scripts inside it: one response brings all that
# the first paint needs but the WebAssembly and the pictures, which the page preloads.
# FOLDER holds style.css and the page's scripts, gribouk.js among them, minified already.
include(${CMAKE_CURRENT_LIST_DIR}/script_text.cmake)
file(READ ${SOURCE} page)
# The Windows program's menu bar and dialogs, written from its templates and texts (assets/page_dialogs.cpp).
foreach(dialog MainMenu OptionsDialog ScoresDialog NameDialog HelpBox AboutBox)
  file(READ ${DIALOGS}/${dialog}.html markup)
  gribouk_put_in(page "\n@${dialog}@\n" "\n${markup}")
endforeach()
# The markup goes without its comments and the indentation before its tags (no text of the
# page's starts a line with spaces and a tag, and none of its comments holds a "-").
string(REGEX REPLACE "<!--[^-]*-->\n?" "" page "${page}")
string(REGEX REPLACE "\n +<" "\n<" page "${page}")
file(READ ${FOLDER}/style.css style)
# Likewise the style sheet, without its comments and indentation.
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" style "${style}")
string(REGEX REPLACE "\n[ \t]+" "\n" style "${style}")
string(REGEX REPLACE "\n\n+" "\n" style "${style}")
# and without the spaces and line ends beside its braces, semicolons, commas, child combinators
# and after its colons, which mean nothing there.
string(REGEX REPLACE "[ \n]*([{};,>])[ \n]*" "\\1" style "${style}")
string(REGEX REPLACE ": +" ":" style "${style}")
# A rule's last declaration needs no semicolon.
string(REPLACE ";}" "}" style "${style}")
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>" page "${page}")
# The numbers the scripts share with the program go at the top of the first paint's script, the
# first that reads them (there they cost the least once compressed).
file(READ ${CONSTANTS} constants)
# The board's canvas as large as the program's window draws.
foreach(name BoardWidth BoardHeight)
  if(NOT constants MATCHES "[^A-Za-z]${name}=([0-9]+)")
    message(FATAL_ERROR "${CONSTANTS}: no ${name}")
  endif()
  gribouk_put_in(page "\"@${name}@\"" "\"${CMAKE_MATCH_1}\"")
endforeach()
foreach(script panel_glyphs.js early_start.js gribouk.js first_part.js later_part.js)
  file(READ ${FOLDER}/${script} code)
  # A script's text ends at the first "</script", wherever it stands.
  string(REPLACE "</script" "<\\/script" code "${code}")
  if(script STREQUAL "first_part.js")
    gribouk_put_in(code "\"use strict\";" "\"use strict\";${constants}")
  endif()
  # Those of type text/plain stay inert until the page brings them to life.
  string(REPLACE " src=\"${script}\"></script>" ">\n${code}</script>" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
