# The pictures, sounds and icon are drawn by our own generator at build time.
# It is a host program: in the Windows build it is built for the host on the side.
set(GRIBOUK_DATA_DIR ${CMAKE_BINARY_DIR}/Data)
set(GRIBOUK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(GRIBOUK_ICON ${GRIBOUK_GENERATED_DIR}/gribouk.ico)
set(GRIBOUK_ICON_PNG ${GRIBOUK_GENERATED_DIR}/gribouk.png)
# The web build also has the pictures in one PNG, and the icon at the sizes of its manifest.
set(GRIBOUK_WEB_DATA_DIR ${CMAKE_BINARY_DIR}/web-data)

if(NOT EXISTS ${CMAKE_SOURCE_DIR}/assets/CMakeLists.txt)
  return()
elseif(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(GRIBOUK_ASSETS_TOOL ${CMAKE_BINARY_DIR}/host-assets/gribouk-assets)
  ExternalProject_Add(host_assets_tool
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/assets
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-assets
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${GRIBOUK_ASSETS_TOOL})
  set(GRIBOUK_ASSETS_TOOL_TARGET host_assets_tool)
elseif(NOT GRIBOUK_SANITIZE AND NOT GRIBOUK_FUZZ)
  add_subdirectory(assets)
  set(GRIBOUK_ASSETS_TOOL $<TARGET_FILE:gribouk-assets>)
  set(GRIBOUK_ASSETS_TOOL_TARGET gribouk-assets)
else()
  return()
endif()

set(GRIBOUK_ASSET_OUTPUTS
  ${GRIBOUK_DATA_DIR}/fond.bmp
  ${GRIBOUK_DATA_DIR}/Gribo1.wav
  ${GRIBOUK_DATA_DIR}/Gribo2.wav
  ${GRIBOUK_DATA_DIR}/tada.wav
  ${GRIBOUK_ICON}
  ${GRIBOUK_ICON_PNG})
foreach(tileFolder formes boules)
  foreach(tile 0 1 2 3 4 10 20 30 40)
    list(APPEND GRIBOUK_ASSET_OUTPUTS ${GRIBOUK_DATA_DIR}/${tileFolder}/${tile}.bmp)
  endforeach()
endforeach()

set(GRIBOUK_ASSET_ARGUMENTS ${GRIBOUK_DATA_DIR} ${GRIBOUK_GENERATED_DIR})
if(EMSCRIPTEN)
  list(APPEND GRIBOUK_ASSET_ARGUMENTS ${GRIBOUK_WEB_DATA_DIR})
  list(APPEND GRIBOUK_ASSET_OUTPUTS
    ${GRIBOUK_WEB_DATA_DIR}/pictures.png ${GRIBOUK_WEB_DATA_DIR}/panel_glyphs.png ${GRIBOUK_WEB_DATA_DIR}/panel_glyphs.js ${GRIBOUK_WEB_DATA_DIR}/page_constants.js
    ${GRIBOUK_WEB_DATA_DIR}/refusal_codes.js
    ${GRIBOUK_WEB_DATA_DIR}/dialogs/OptionsDialog.html ${GRIBOUK_WEB_DATA_DIR}/dialogs/ScoresDialog.html
    ${GRIBOUK_WEB_DATA_DIR}/dialogs/NameDialog.html ${GRIBOUK_WEB_DATA_DIR}/dialogs/HelpBox.html
    ${GRIBOUK_WEB_DATA_DIR}/dialogs/AboutBox.html ${GRIBOUK_WEB_DATA_DIR}/dialogs/MainMenu.html
    ${GRIBOUK_WEB_DATA_DIR}/icon-192.png ${GRIBOUK_WEB_DATA_DIR}/icon-512.png)
endif()

file(GLOB GRIBOUK_ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.cpp ${CMAKE_SOURCE_DIR}/assets/*.h)
# The program's headers, templates and texts the pictures are drawn to and the page's constants
# and dialogs are written from (assets/page_constants.cpp, assets/page_dialogs.cpp).
foreach(header rules/board_layout.h rules/game_state.h window_layout/window_layout.h server/refusal.h
               server/submission.h server/wire_record.h
               web/hint_position.h web/record_text.h web/cp1252.cpp resources/gribouk.rc resources/resource.h
               commands/menu_commands.h dialogs/help_about_texts.h dialogs/help_about_texts.cpp)
  list(APPEND GRIBOUK_ASSET_SOURCES ${CMAKE_SOURCE_DIR}/${header})
endforeach()
add_custom_command(
  OUTPUT ${GRIBOUK_ASSET_OUTPUTS}
  COMMAND ${GRIBOUK_ASSETS_TOOL} ${GRIBOUK_ASSET_ARGUMENTS}
  DEPENDS ${GRIBOUK_ASSETS_TOOL_TARGET} ${GRIBOUK_ASSET_SOURCES}
  COMMENT "Drawing the Data folder and the icon"
  VERBATIM)
add_custom_target(data_folder ALL DEPENDS ${GRIBOUK_ASSET_OUTPUTS})
