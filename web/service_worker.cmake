# cmake -DSITE_DIR=... -DTEMPLATE=.../sw.js.in -P service_worker.cmake
# Writes SITE_DIR/sw.js: the template with the list of the site's files and a version
# made from their digests, so that any change to any file makes a new service worker.
file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM files sw.js)
# The page is kept once, as "./" (the worker answers every navigation with it).
list(SORT files)
set(digests "")
set(SITE_FILES "")
foreach(name ${files})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(NOT name STREQUAL "index.html")
    string(APPEND SITE_FILES "  \"./${name}\",\n")
  endif()
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
