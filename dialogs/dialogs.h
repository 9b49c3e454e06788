// The dialog procedures and the help and about boxes.
#pragma once
#include <windows.h>

#include "dialogs/help_about_texts.h"

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ScoresDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void ShowHelpBox();
void ShowAboutBox();
