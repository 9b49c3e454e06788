// The page's markup of the Windows program's menu bar and dialogs, written from the resource script (their
// places in dialog units, captions, texts and control ids) and from the help and about boxes'
// texts, so that the page never retypes them.
#pragma once
#include <string>
#include <vector>

// The markup of one dialog template of the resource script, "" with what is wrong in error for a
// template it cannot read: a page dialog per template the page shows (OptionsDialog,
// ScoresDialog, NameDialog). defines: the resource header's text, for the controls' ids.
std::string ResourceDialogMarkup(const std::string& script, const std::string& defines, const std::string& name,
                                 std::string& error);
// The menu bar (MainMenu), "" with what is wrong in error: each pop-up and item, with the
// command numbers of defines (the command header's text).
std::string MenuMarkup(const std::string& script, const std::string& defines, std::string& error);
// A message box of the page with one OK button: its id, caption and text in code page 1252.
std::string MessageBoxMarkup(const std::string& id, const char* caption, const char* text);

// Writes each of them into folder as NAME.html (MainMenu, and HelpBox and AboutBox for the two
// boxes); the ids are read from the header files of definesPaths. False, saying why on stderr,
// when one cannot be read or written.
bool WritePageDialogs(const std::string& scriptPath, const std::vector<std::string>& definesPaths,
                      const std::string& folder);
