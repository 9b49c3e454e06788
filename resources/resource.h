// Resource, command and control ids, shared by the .rc and the code.
#pragma once

#define MainMenu 101
#define AppIcon 102
#define OptionsDialog 103
#define ScoresDialog 104
#define NameDialog 105

#include "commands/menu_commands.h"

// Options dialog
#define IdcModeNormal 1001
#define IdcModeCrazy 1002
#define IdcSound 1003
#define IdcTilesBalls 1004
#define IdcTilesShapes 1005

// High-scores dialog: name of entry i at 1004 + 2i, its score at 1005 + 2i (Normal),
// and at 1014 + 2i, 1015 + 2i (Decalage Fou).
#define IdcFirstNormalName 1004
#define IdcFirstCrazyName 1014

// Name-entry dialog
#define IdcPlayerName 1007
