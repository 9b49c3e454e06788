// The numbers the page's scripts share with the program, written from the program's own
// headers into a script of the page (page_constants.js), so that neither side restates them.
// One line of declarations, which the build puts inside the page's first script and the
// solver worker's.
#pragma once
#include <string>

std::string PageConstantsScript();

// The server's refusals that the page says in French, by their codes (server/refusal.h), as a
// module of the page's later part (refusal_codes.js): only what is sent after the first paint
// needs them.
std::string RefusalCodesModule();
