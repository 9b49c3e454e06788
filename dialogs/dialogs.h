// The dialog procedures and the help and about boxes.
#pragma once
#include <windows.h>

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ScoresDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

extern const char HelpText[];
extern const char HelpCaption[];
extern const char AboutText[];
extern const char AboutCaption[];

void ShowHelpBox();
void ShowAboutBox();
