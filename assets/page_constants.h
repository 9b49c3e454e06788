// The numbers the page's scripts share with the program, and the codes of the server's refusals
// it tells apart, written from the program's own headers into a script of the page
// (page_constants.js), so that neither side restates them.
// One line of declarations, which the build puts inside the page's first script and the
// solver worker's.
#pragma once
#include <string>

std::string PageConstantsScript();
