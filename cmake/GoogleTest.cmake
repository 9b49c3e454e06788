# GoogleTest from Debian's sources, so the same version serves the host and MinGW builds.
set(GRIBOUK_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(NOT GRIBOUK_FUZZ)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GRIBOUK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest's single large source is the longest step of each build, and every test waits
  # for it: without optimisation or debug information it compiles in about a third of the time.
  foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE -O0 -g0)
  endforeach()
  include(GoogleTest)
endif()
