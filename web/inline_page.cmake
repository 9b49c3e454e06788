# cmake -DSOURCE=page/index.html -DOUTPUT=site/index.html -DFOLDER=... -P inline_page.cmake
# Writes the page with its style sheet and scripts inside it: one response brings all that
# the first paint needs but the WebAssembly and the pictures, which the page preloads.
# FOLDER holds style.css, gribouk.js and the page's scripts.
file(READ ${SOURCE} page)
file(READ ${FOLDER}/style.css style)
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>" page "${page}")
foreach(script gribouk.js page.js deal.js keyboard.js ranking.js)
  file(READ ${FOLDER}/${script} code)
  # A script's text ends at the first "</script", wherever it stands.
  string(REPLACE "</script" "<\\/script" code "${code}")
  string(REPLACE "<script src=\"${script}\"></script>" "<script>\n${code}</script>" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
