# cmake -DSITE_DIR=... -DFILES="a;b/c;..." -DTEMPLATE=.../sw.js.in -P service_worker.cmake
# Writes SITE_DIR/sw.js: the template with the list of the site's files (FILES, relative to
# SITE_DIR) and a version made from their digests, so that any change to any file makes a
# new service worker. Whatever else an earlier build left in SITE_DIR is removed.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE present RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
foreach(name ${present})
  if(NOT name IN_LIST FILES AND NOT name STREQUAL "sw.js")
    file(REMOVE ${SITE_DIR}/${name})
  endif()
endforeach()
set(files ${FILES})
list(SORT files)
set(digests "")
set(SITE_FILES "")
foreach(name ${files})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  # The page is kept once, as "./" (the worker answers "index.html" with it too).
  if(NOT name STREQUAL "index.html")
    string(APPEND SITE_FILES "  \"./${name}\",\n")
  endif()
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
# Sent without its comment lines, as the page's scripts are.
file(READ ${TEMPLATE} template)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" template "\n${template}")
string(REGEX REPLACE "^\n" "" template "${template}")
string(CONFIGURE "${template}" worker @ONLY)
file(WRITE ${SITE_DIR}/sw.js "${worker}")
