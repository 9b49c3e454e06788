// The help and about boxes.
#include <windows.h>

#include "dialogs/dialogs.h"

// No owner: the main window stays playable while a box is open.
void ShowHelpBox() { MessageBoxA(nullptr, HelpText, HelpCaption, MB_OK); }
void ShowAboutBox() { MessageBoxA(nullptr, AboutText, AboutCaption, MB_OK); }
