/*
 * Turns the dialog templates and main menu of a resource script, plus the help and about texts,
 * into HTML fragments, one file each. WritePageDialogs reads the headers and the script, builds
 * the fragments in memory, then writes them. Names in the script are looked up in a map of its
 * "#define" lines and the headers'; each control or menu line is split into text and numbers, then
 * rendered. Parsing is strict: a line or control without a rendering fills an error string, and
 * the run stops with a message before any fragment is written.
 */
#include "page_dialogs.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "dialogs/help_about_texts.h"
#include "web/cp1252.h"

namespace {
// What the page adds to a template: the dialog's id, its controls' id prefix (the read-only
// fields have one of their own), the names of its radio groups in order, and the id and
// attributes of its static text and edit field, which the field is labelled by.
struct PageDialog {
  // Both the template's name in the script and the stem of the written file, as in
  // NameDialog.html.
  const char* name;
  const char* id;
  const char* prefix;
  // In ScoresDialog, a read-only field numbered 7 would get the id "score-7", any other input or
  // button of that number "scores-7".
  const char* fieldPrefix;
  // A radio button with WS_GROUP moves on to the next name here; a template with more groups than
  // names is refused.
  std::vector<std::string> radioGroups;
  // Empty for no id. Otherwise every static text of the template gets it, so the id is unique only
  // if there is a single one.
  const char* staticId;
  // Copied into the tag unescaped, right after a closing quote, hence the leading space.
  const char* editAttributes;
};
const PageDialog kPageDialogs[] = {
    {"OptionsDialog", "dlg-options", "opt", "opt", {"opt-mode", "opt-tiles"}, "", ""},
    {"ScoresDialog", "dlg-scores", "scores", "score", {}, "", ""},
    {"NameDialog", "dlg-name", "name", "name", {}, "name-text",
     " autofocus autocomplete=\"off\" spellcheck=\"false\" aria-labelledby=\"name-text\""},
};

// The ids of the menu's pop-ups, by their texts.
const std::map<std::string, std::string> kPopupIds = {{"| Jeu |", "menu-jeu"}, {"| ? |", "menu-aide"}};

// The predefined classes' atoms and the two button ids of windows.h the templates use.
const int kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;
// Kept as text because they seed the map of definitions. ControlMarkup tests for the same 1 and 2
// when it picks a button's action.
const std::map<std::string, std::string> kWindowsIds = {{"IDOK", "1"}, {"IDCANCEL", "2"}};

// Text of nothing but blanks gives "". Carriage returns count as blanks.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Enough for text between tags. Quotes are left alone, so the result does not belong inside an
// attribute.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Every "#define NAME VALUE" of a script or header.
std::map<std::string, std::string> Defines(const std::string& text, std::map<std::string, std::string> names) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string directive, name, value;
    // Lines with fewer than two words or another directive are skipped.
    if (!(words >> directive >> name) || directive != "#define") continue;
    std::getline(words, value);
    // A later definition replaces an earlier one, those passed in included. A name without a
    // value, such as an include guard, maps to "".
    names[name] = Trimmed(value);
  }
  return names;
}

// A name replaced by its definition until none is left (a style is a '|' list of them).
std::string Resolved(const std::map<std::string, std::string>& names, std::string value) {
  // The limit ends the search when definitions refer to each other in a circle. A value that is
  // not itself a name, a '|' list for instance, comes back as it is.
  for (int depth = 0; depth < 8; depth++) {
    const auto found = names.find(value);
    if (found == names.end()) break;
    value = found->second;
  }
  return value;
}

bool ReadNumber(const std::string& text, int& number) {
  try {
    size_t used = 0;
    // Base 0 takes decimal, 0x and leading-zero octal forms, so "0x0080" gives 128.
    number = std::stoi(text, &used, 0);
    // Trailing characters, as in "12L", make it fail. Text without a number or out of int's range
    // throws, which ends the same way.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// A double-quoted literal of the script at text[at], with its C escapes; at moves past it.
bool ReadLiteral(const std::string& text, size_t& at, std::string& literal) {
  // The characters are appended to literal, so callers pass an empty string.
  if (at >= text.size() || text[at] != '"') return false;
  for (at++; at < text.size() && text[at] != '"'; at++) {
    if (text[at] != '\\') {
      literal += text[at];
      continue;
    }
    if (++at == text.size()) return false;
    const char escaped = text[at];
    if (escaped == 'n') literal += '\n';
    else if (escaped == 't') literal += '\t';
    else if (escaped == '"' || escaped == '\\') literal += escaped;
    else return false;
  }
  // True only if the loop stopped on the closing quote and not at the end of the text.
  return at++ < text.size();
}

struct Control {
  std::string text;
  int id = 0, atom = 0;
  // The names left once the script's and headers' own definitions are expanded, such as WS_GROUP.
  std::set<std::string> styles;
  std::string place;  // the style attribute's value
};

// "CONTROL "text", id, class, style, x, y, width, height", its names resolved.
bool ReadControl(const std::string& statement, const std::map<std::string, std::string>& names, Control& control) {
  // The text is read before the split at commas, so that a comma inside it does not count as a
  // separator.
  size_t at = statement.find('"');
  if (at == std::string::npos || !ReadLiteral(statement, at, control.text)) return false;
  std::vector<std::string> fields;
  std::istringstream rest(statement.substr(at));
  std::string field;
  while (std::getline(rest, field, ',')) fields.push_back(Trimmed(field));
  // What remains starts with the comma after the text, so the first of the eight fields is empty
  // and the seven values follow.
  if (fields.size() != 8 || !fields[0].empty()) return false;
  if (!ReadNumber(Resolved(names, fields[1]), control.id) || !ReadNumber(Resolved(names, fields[2]), control.atom))
    return false;
  // A style may be a defined name standing for a list that holds further defined names. Each is
  // put back in pending until only undefined names remain.
  std::vector<std::string> pending = {fields[3]};
  while (!pending.empty()) {
    std::istringstream flags(Resolved(names, pending.back()));
    pending.pop_back();
    std::string flag;
    while (std::getline(flags, flag, '|')) {
      flag = Trimmed(flag);
      if (names.count(flag) != 0) pending.push_back(flag);
      else control.styles.insert(flag);
    }
  }
  const char* const axes[] = {"--x:", ";--y:", ";--w:", ";--h:"};
  for (int i = 0; i < 4; i++) {
    int number;
    // Positions and sizes must be plain numbers, as names are not resolved here. "7, 14, 50, 12"
    // becomes "--x:7;--y:14;--w:50;--h:12".
    if (!ReadNumber(fields[4 + i], number)) return false;
    control.place += axes[i] + std::to_string(number);
  }
  return true;
}

// One control's element, "" for a kind the page does not show.
std::string ControlMarkup(const PageDialog& page, const Control& control, size_t& radioGroup) {
  // An empty result from this method makes ResourceDialogMarkup fail, so a new kind of control in
  // the script needs a case here.
  const auto has = [&](const char* style) { return control.styles.count(style) != 0; };
  const std::string place = " style=\"" + control.place + "\"";
  const std::string id = std::string(page.prefix) + "-" + std::to_string(control.id);
  const std::string text = Escaped(control.text);
  if (control.atom == kButtonClass && (has("BS_PUSHBUTTON") || has("BS_DEFPUSHBUTTON"))) {
    // Only ids 1 and 2 have an action in the page; a push button with another id is refused.
    const char* action = control.id == 1 ? "ok" : control.id == 2 ? "cancel" : nullptr;
    if (action == nullptr) return "";
    return "<button id=\"" + id + "\" class=\"du" + (has("BS_DEFPUSHBUTTON") ? " default" : "") + "\"" + place +
           " data-action=\"" + action + "\">" + text + "</button>";
  }
  if (control.atom == kButtonClass && has("BS_GROUPBOX"))
    return "<div class=\"du group\"" + place + "><span>" + text + "</span></div>";
  if (control.atom == kButtonClass && has("BS_AUTORADIOBUTTON")) {
    // The counter belongs to the caller and runs through the whole dialog. In OptionsDialog the
    // first WS_GROUP radio button makes it 1, "opt-mode", and the next one 2, "opt-tiles".
    if (has("WS_GROUP")) radioGroup++;
    // Zero means that a radio button came before any WS_GROUP one.
    if (radioGroup == 0 || radioGroup > page.radioGroups.size()) return "";
    return "<label class=\"du\"" + place + "><input type=\"radio\" id=\"" + id + "\" name=\"" +
           page.radioGroups[radioGroup - 1] + "\">" + text + "</label>";
  }
  if (control.atom == kButtonClass && has("BS_AUTOCHECKBOX"))
    return "<label class=\"du\"" + place + "><input type=\"checkbox\" id=\"" + id + "\">" + text + "</label>";
  if (control.atom == kStaticClass) {
    const std::string staticId = *page.staticId != '\0' ? " id=\"" + std::string(page.staticId) + "\"" : "";
    return "<div" + staticId + " class=\"du static" + (has("SS_CENTER") ? " center" : "") + "\"" + place + ">" + text +
           "</div>";
  }
  // Must come before the general edit case, which would also match. The control's own text is
  // dropped in both.
  if (control.atom == kEditClass && has("ES_READONLY"))
    return "<input id=\"" + std::string(page.fieldPrefix) + "-" + std::to_string(control.id) +
           "\" class=\"du field\"" + place + " readonly>";
  if (control.atom == kEditClass) return "<input id=\"" + id + "\" class=\"du edit\"" + place + page.editAttributes + ">";
  return "";
}

// The span's id is the one that the dialogs' aria-labelledby attributes refer to.
std::string CaptionMarkup(const std::string& id, const std::string& caption) {
  return "  <div class=\"caption\"><span id=\"" + id + "-caption\">" + Escaped(caption) +
         "</span><button class=\"close\" data-action=\"close\" aria-label=\"Fermer\" tabindex=\"-1\">&#x2715;</button></div>\n";
}

std::string Utf8(const char* cp1252) {
  // A cp1252 character takes at most three bytes in UTF-8, as the euro sign does; one more is for
  // the terminator.
  std::string out(3 * std::char_traits<char>::length(cp1252) + 1, '\0');
  Cp1252ToUtf8(cp1252, &out[0], out.size());
  // Cuts the unused end of the buffer, at the first zero byte.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  // Tells whether the file could be opened. An empty file still succeeds, since the failed
  // insertion marks bytes and not in.
  return static_cast<bool>(in);
}

bool WriteWhole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the last bytes, so a failure there shows in the result as well.
  out.close();
  return static_cast<bool>(out);
}
}  // namespace

std::string ResourceDialogMarkup(const std::string& script, const std::string& defines, const std::string& name,
                                 std::string& error) {
  const PageDialog* page = nullptr;
  for (const PageDialog& known : kPageDialogs)
    if (name == known.name) page = &known;
  // The comma operator sets error, then returns the empty string; the other failures below use the
  // same form.
  if (page == nullptr) return error = name + ": not a dialog of the page", "";
  // The searches run on from one another, and one that starts at npos finds nothing, so a single
  // test covers all three. They expect bare line feeds, and the file is read in binary.
  const size_t start = script.find("\n" + name + " DIALOGEX ");
  const size_t begin = script.find("\nBEGIN\n", start);
  const size_t end = script.find("\nEND", begin);
  if (start == std::string::npos || begin == std::string::npos || end == std::string::npos)
    return error = name + ": no DIALOGEX template", "";
  // The script's definitions win over the headers', and those over IDOK and IDCANCEL.
  const std::map<std::string, std::string> names = Defines(script, Defines(defines, kWindowsIds));

  // "NAME DIALOGEX x, y, width, height", then the caption among the template's lines.
  const size_t sizeAt = start + name.size() + 11;
  std::istringstream header(script.substr(sizeAt, begin - sizeAt));
  std::string line, size, caption;
  std::getline(header, size);
  int width = 0, height = 0;
  // The template must sit at 0, 0, or the match fails.
  if (std::sscanf(size.c_str(), "0, 0, %d, %d", &width, &height) != 2) return error = name + ": no size", "";
  while (std::getline(header, line))
    if (line.rfind("CAPTION ", 0) == 0) {
      // The length of "CAPTION "; the opening quote must stand right there.
      size_t at = 8;
      if (!ReadLiteral(line, at, caption)) return error = name + ": unreadable caption", "";
    }

  // Each CONTROL statement, with the lines that continue it.
  std::vector<std::string> statements;
  // Seven is the length of "\nBEGIN\n", as the eleven above is that of the line feed and "
  // DIALOGEX ".
  std::istringstream body(script.substr(begin + 7, end - begin - 7));
  while (std::getline(body, line)) {
    line = Trimmed(line);
    if (line.rfind("CONTROL ", 0) == 0) statements.push_back(line.substr(8));
    else if (!line.empty() && !statements.empty()) statements.back() += " " + line;
    else if (!line.empty()) return error = name + ": not a control: " + line, "";
  }

  std::string markup = "<dialog id=\"" + std::string(page->id) + "\" class=\"box\" style=\"--w:" + std::to_string(width) +
                       ";--h:" + std::to_string(height) + "\" aria-labelledby=\"" + page->id + "-caption\">\n" +
                       CaptionMarkup(page->id, caption) + "  <div class=\"client\">\n";
  size_t radioGroup = 0;
  for (const std::string& statement : statements) {
    Control control;
    if (!ReadControl(statement, names, control)) return error = name + ": unreadable control: " + statement, "";
    const std::string element = ControlMarkup(*page, control, radioGroup);
    if (element.empty()) return error = name + ": a control the page does not show: " + statement, "";
    markup += "    " + element + "\n";
  }
  return markup + "  </div>\n</dialog>\n";
}

std::string MenuMarkup(const std::string& script, const std::string& defines, std::string& error) {
  // Twenty-one characters, which the stream below skips. The menu's own BEGIN is among them, so
  // depth starts at 1.
  const size_t start = script.find("\nMainMenu MENU\nBEGIN\n");
  if (start == std::string::npos) return error = "no MainMenu MENU", "";
  const std::map<std::string, std::string> names = Defines(defines, {});
  std::istringstream lines(script.substr(start + 21));
  std::string line, markup = "<nav id=\"menubar\" role=\"menubar\" aria-label=\"Gribouk\">\n";
  int depth = 1;
  bool inPopup = false;
  while (depth > 0 && std::getline(lines, line)) {
    line = Trimmed(line);
    std::string text;
    size_t at = line.find('"');
    if (line == "BEGIN") {
      depth++;
    } else if (line == "END") {
      // Back at depth 1, the pop-up's two open divs are closed. The menu's own END brings depth to
      // 0 and ends the loop.
      if (--depth == 1 && inPopup) markup += "    </div>\n  </div>\n";
      inPopup = false;
    } else if (line == "MENUITEM SEPARATOR" && inPopup) {
      markup += "      <div role=\"separator\"></div>\n";
    } else if (at == std::string::npos || !ReadLiteral(line, at, text) || text.find('&') != std::string::npos) {
      // A mnemonic's "&" has no rendering in the page's menu.
      return error = "MainMenu: unreadable line: " + line, "";
    } else if (line.rfind("POPUP ", 0) == 0 && depth == 1) {
      // Looked up by the exact text, bars and spaces included, so renaming a pop-up in the script
      // needs the same change in kPopupIds.
      const auto id = kPopupIds.find(text);
      if (id == kPopupIds.end()) return error = "MainMenu: a pop-up the page has no id for: " + text, "";
      markup += "  <div class=\"menu-entry\">\n    <button id=\"" + id->second +
                "\" role=\"menuitem\" aria-haspopup=\"menu\" aria-expanded=\"false\">" + Escaped(text) +
                "</button>\n    <div class=\"popup\" role=\"menu\" aria-labelledby=\"" + id->second + "\" hidden>\n";
      // Set before the pop-up's BEGIN is read. A pop-up nested in another fails the depth test
      // above and is refused.
      inPopup = true;
    } else if (line.rfind("MENUITEM ", 0) == 0 && (depth == 1 || inPopup)) {
      int command;
      // ReadLiteral has moved at past the text, so a comma within it is not taken for the
      // separator. The rest of the line must be the command alone.
      const size_t comma = line.find(',', at);
      if (comma == std::string::npos || !ReadNumber(Resolved(names, Trimmed(line.substr(comma + 1))), command))
        return error = "MainMenu: no command number: " + line, "";
      const std::string number = std::to_string(command);
      const std::string item = "<button id=\"cmd-" + number + "\" role=\"menuitem\" data-command=\"" + number + "\">" +
                               Escaped(text) + "</button>\n";
      markup += depth == 1 ? "  <div class=\"menu-entry\">\n    " + item + "  </div>\n" : "      " + item;
    } else {
      return error = "MainMenu: unreadable line: " + line, "";
    }
  }
  if (depth > 0) return error = "MainMenu: no END", "";
  return markup + "</nav>\n";
}

// The caption and text are in cp1252 and are converted here, whereas texts from the script go
// through byte for byte.
std::string MessageBoxMarkup(const std::string& id, const char* caption, const char* text) {
  return "<dialog id=\"" + id + "\" class=\"box message\" aria-labelledby=\"" + id + "-caption\">\n" +
         CaptionMarkup(id, Utf8(caption)) + "  <div class=\"client\">\n    <div class=\"text\">" + Escaped(Utf8(text)) +
         "</div>\n    <div class=\"buttons\"><button class=\"default\" data-action=\"ok\">OK</button></div>\n  </div>\n"
         "</dialog>\n";
}

bool WritePageDialogs(const std::string& scriptPath, const std::vector<std::string>& definesPaths,
                      const std::string& folder) {
  std::string script, defines;
  for (const std::string& path : definesPaths) {
    std::string header;
    if (!ReadWhole(path, header)) {
      std::fprintf(stderr, "gribouk-assets: cannot read %s\n", path.c_str());
      return false;
    }
    // The added line feed keeps a header's last line apart from the next header's first.
    defines += header + "\n";
  }
  if (!ReadWhole(scriptPath, script)) {
    std::fprintf(stderr, "gribouk-assets: cannot read %s\n", scriptPath.c_str());
    return false;
  }
  std::vector<std::pair<std::string, std::string>> files = {
      {"HelpBox", MessageBoxMarkup("dlg-help", HelpCaption, HelpText)},
      {"AboutBox", MessageBoxMarkup("dlg-about", AboutCaption, AboutText)}};
  std::string error;
  files.emplace_back("MainMenu", MenuMarkup(script, defines, error));
  for (const PageDialog& page : kPageDialogs) {
    // An empty error stands for success, so a failure of MenuMarkup is caught in the first round,
    // before any dialog is built.
    if (error.empty()) files.emplace_back(page.name, ResourceDialogMarkup(script, defines, page.name, error));
    if (!error.empty()) {
      std::fprintf(stderr, "gribouk-assets: %s: %s\n", scriptPath.c_str(), error.c_str());
      return false;
    }
  }
  // A failed write stops here and leaves the files already written in place.
  for (const auto& [name, markup] : files) {
    const std::string path = folder + "/" + name + ".html";
    if (!WriteWhole(path, markup)) {
      std::fprintf(stderr, "gribouk-assets: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}
