// The menu's commands by their numbers, which the Windows menu template and the page's menu
// both send: macros, so that the resource compiler reads them too.
#pragma once

#define CmdQuit 40003
#define CmdUndo 40005
#define CmdOptions 40007
#define CmdNewGame 40008
#define CmdHelp 40012
#define CmdAbout 40013
#define CmdHighScores 40015
