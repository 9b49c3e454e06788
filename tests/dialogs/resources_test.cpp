// The menu, dialog templates and icon as the module itself holds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

constexpr WORD French = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);

// The bytes of one resource of this module, in French.
std::vector<BYTE> ResourceBytes(LPCSTR type, int id) {
  HRSRC found = FindResourceExA(nullptr, type, MAKEINTRESOURCEA(id), French);
  if (found == nullptr) return {};
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<BYTE>(bytes, bytes + SizeofResource(nullptr, found));
}

BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
  reinterpret_cast<std::set<WORD>*>(found)->insert(language);
  return TRUE;
}

BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::set<int>*>(found)->insert(LOWORD(name));
  return TRUE;
}

TEST(Resources, EachIsFrenchAndThereIsNoOther) {
  struct Kind {
    LPCSTR type;
    std::set<int> ids;
  };
  const Kind kinds[] = {
      {RT_MENU, {MainMenu}},
      {RT_GROUP_ICON, {AppIcon}},
      {RT_ICON, {1}},
      {RT_DIALOG, {OptionsDialog, ScoresDialog, NameDialog}},
      {RT_STRING, {}},
      {RT_ACCELERATOR, {}},
      {RT_VERSION, {}},
  };
  for (const Kind& kind : kinds) {
    std::set<int> ids;
    EnumResourceNamesA(nullptr, kind.type, AddName, reinterpret_cast<LONG_PTR>(&ids));
    EXPECT_EQ(ids, kind.ids) << "type " << reinterpret_cast<uintptr_t>(kind.type);
    for (int id : kind.ids) {
      std::set<WORD> languages;
      EnumResourceLanguagesA(nullptr, kind.type, MAKEINTRESOURCEA(id), AddLanguage,
                             reinterpret_cast<LONG_PTR>(&languages));
      EXPECT_EQ(languages, std::set<WORD>{0x040C}) << "resource " << id;
    }
  }
}

struct MenuItem {
  std::string text;  // "" for a separator
  UINT id;
  std::vector<MenuItem> popup;
};

std::vector<MenuItem> ReadMenu(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); i++) {
    char text[100] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    EXPECT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &info));
    EXPECT_EQ(info.fType & ~MFT_SEPARATOR, 0u) << text;
    MenuItem item{text, info.wID, {}};
    if (info.fType & MFT_SEPARATOR) {
      item = {"", 0, {}};  // the system may report a separator as greyed
    } else {
      EXPECT_EQ(info.fState, 0u) << text;  // never checked, greyed or disabled
    }
    if (info.hSubMenu != nullptr) item.popup = ReadMenu(info.hSubMenu);
    items.push_back(item);
  }
  return items;
}

bool operator==(const MenuItem& a, const MenuItem& b) {
  return a.text == b.text && (a.id == b.id || !a.popup.empty()) && a.popup == b.popup;
}

void PrintTo(const MenuItem& item, std::ostream* out) {
  *out << '"' << item.text << "\" " << item.id << " (" << item.popup.size() << " items)";
}

TEST(Resources, MenuBarHoldsTheGameCommandsInOrder) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MainMenu));
  ASSERT_NE(menu, nullptr);
  const std::vector<MenuItem> expected = {
      {"| Jeu |", 0,
       {{"Nouveau Jeu", 40008, {}},
        {"", 0, {}},
        {"Meilleurs scores", 40015, {}},
        {"Options", 40007, {}},
        {"", 0, {}},
        {"Quitter", 40003, {}}}},
      // Straight on the bar: choosing it sends the command with no pop-up.
      {"| Annuler la derniere action |", 40005, {}},
      {"| ? |", 0, {{"Aide ", 40012, {}}, {"A Propos", 40013, {}}}},
  };
  EXPECT_EQ(ReadMenu(menu), expected);
  DestroyMenu(menu);
}

// Reads a DLGTEMPLATEEX field by field.
struct TemplateReader {
  const std::vector<BYTE>& bytes;
  size_t at = 0;

  template <typename T>
  T Next() {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, &bytes[at], sizeof value);
    at += sizeof value;
    return value;
  }
  void AlignToDword() { at = (at + 3) & ~size_t{3}; }
  // A string, or an ordinal (0xFFFF then its number) written as "#number".
  std::wstring NextNameOrOrdinal() {
    WORD first = Next<WORD>();
    if (first == 0xFFFF) return L"#" + std::to_wstring(Next<WORD>());
    std::wstring text;
    for (WORD c = first; c != 0 && at <= bytes.size(); c = Next<WORD>()) text += wchar_t(c);
    return text;
  }
};

struct Control {
  std::wstring className;  // "#128" Button, "#129" Edit, "#130" Static
  DWORD id;
  std::wstring text;
  short x, y, cx, cy;
  DWORD style;
};

bool operator==(const Control& a, const Control& b) {
  return a.className == b.className && a.id == b.id && a.text == b.text && a.x == b.x &&
         a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.style == b.style;
}

void PrintTo(const Control& c, std::ostream* out) {
  *out << "id " << int(c.id) << " class " << std::string(c.className.begin(), c.className.end())
       << " at " << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " style 0x" << std::hex
       << c.style << std::dec << " text of " << c.text.size() << " characters";
}

struct Dialog {
  std::wstring caption;
  short cx, cy;
  std::vector<Control> controls;
};

// Checks what every template shares and returns what tells them apart.
Dialog ReadDialogTemplate(int id) {
  std::vector<BYTE> bytes = ResourceBytes(RT_DIALOG, id);
  EXPECT_FALSE(bytes.empty());
  TemplateReader in{bytes};
  Dialog dialog;
  EXPECT_EQ(in.Next<WORD>(), 1);       // dlgVer
  EXPECT_EQ(in.Next<WORD>(), 0xFFFF);  // signature: the extended kind
  EXPECT_EQ(in.Next<DWORD>(), 0u);     // helpID
  EXPECT_EQ(in.Next<DWORD>(), 0u);     // exStyle
  EXPECT_EQ(in.Next<DWORD>(), DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                    DS_CENTER | DS_SETFONT | DS_FIXEDSYS));
  WORD count = in.Next<WORD>();
  EXPECT_EQ(in.Next<short>(), 0);
  EXPECT_EQ(in.Next<short>(), 0);
  dialog.cx = in.Next<short>();
  dialog.cy = in.Next<short>();
  EXPECT_EQ(in.NextNameOrOrdinal(), L"");  // no menu
  EXPECT_EQ(in.NextNameOrOrdinal(), L"");  // the system's dialog class
  dialog.caption = in.NextNameOrOrdinal();
  EXPECT_EQ(in.Next<WORD>(), 8);    // points
  EXPECT_EQ(in.Next<WORD>(), 400);  // weight
  EXPECT_EQ(in.Next<BYTE>(), 0);    // not italic
  EXPECT_EQ(in.Next<BYTE>(), 1);    // DEFAULT_CHARSET
  EXPECT_EQ(in.NextNameOrOrdinal(), L"MS Shell Dlg");
  for (int i = 0; i < count; i++) {
    in.AlignToDword();
    Control control;
    EXPECT_EQ(in.Next<DWORD>(), 0u);  // helpID
    EXPECT_EQ(in.Next<DWORD>(), 0u);  // exStyle
    control.style = in.Next<DWORD>();
    control.x = in.Next<short>();
    control.y = in.Next<short>();
    control.cx = in.Next<short>();
    control.cy = in.Next<short>();
    control.id = in.Next<DWORD>();
    control.className = in.NextNameOrOrdinal();
    control.text = in.NextNameOrOrdinal();
    EXPECT_EQ(in.Next<WORD>(), 0);  // no creation data
    dialog.controls.push_back(control);
  }
  EXPECT_EQ(in.at, bytes.size());
  return dialog;
}

constexpr DWORD Shown = WS_CHILD | WS_VISIBLE;
constexpr DWORD NoId = 0xFFFFFFFF;
const std::wstring Button = L"#128", Edit = L"#129", Static = L"#130";

// The template `id` is a dialog of that caption and size holding those controls, in that order.
void ExpectTemplate(int id, const std::wstring& caption, short cx, short cy, const std::vector<Control>& controls) {
  Dialog dialog = ReadDialogTemplate(id);
  EXPECT_EQ(dialog.caption, caption);
  EXPECT_EQ(dialog.cx, cx);
  EXPECT_EQ(dialog.cy, cy);
  EXPECT_EQ(dialog.controls, controls);
}

TEST(Resources, OptionsTemplate) {
  ExpectTemplate(OptionsDialog, L"Options de Gribouk", 186, 61, {
      {Button, 1, L"OK", 129, 5, 50, 14, Shown | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {Button, 2, L"Annuler", 129, 24, 50, 14, Shown | BS_PUSHBUTTON | WS_TABSTOP},
      {Button, NoId, L"Mode de la prochane partie:", 7, 4, 116, 23, Shown | BS_GROUPBOX},
      {Button, 1001, L"Normal", 15, 14, 38, 10, Shown | BS_AUTORADIOBUTTON | WS_GROUP},
      {Button, 1002, L"Decalage Fou", 59, 14, 59, 10, Shown | BS_AUTORADIOBUTTON},
      {Button, 1003, L"Son", 140, 44, 28, 10, Shown | BS_AUTOCHECKBOX | WS_TABSTOP},
      {Button, NoId, L"Affichage:", 7, 30, 115, 24, Shown | BS_GROUPBOX},
      {Button, 1004, L"Boules", 15, 39, 37, 10, Shown | BS_AUTORADIOBUTTON | WS_GROUP},
      {Button, 1005, L"Formes", 59, 39, 39, 10, Shown | BS_AUTORADIOBUTTON},
  });
}

TEST(Resources, ScoresTemplate) {
  std::vector<Control> expected = {
      {Button, 1, L"OK", 249, 107, 50, 22, Shown | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {Button, 2, L"R.A.Z.", 7, 107, 50, 22, Shown | BS_PUSHBUTTON | WS_TABSTOP},
      {Button, NoId, L"Mode Normal:", 7, 7, 143, 94, Shown | BS_GROUPBOX},
      {Button, NoId, L"Mode D\u00e9calage Fou:", 156, 7, 143, 94, Shown | BS_GROUPBOX},
      {Static, NoId,
       L"Envoyez moi vos meilleurs scores par internet:\n gribouk@example.org         "
       L"envoyez moi Scores.sco qui se trouve dans le dossier du jeu.",
       63, 107, 178, 27, Shown | SS_CENTER | WS_GROUP},
  };
  // A table's five entries, each a name field and its score's, their ids in pairs from firstId.
  const DWORD field = Shown | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
  auto addTable = [&](DWORD firstId, short firstNameX, short nameX, short scoreX) {
    for (int entry = 0; entry < 5; entry++) {
      short y = short(18 + 16 * entry);
      expected.push_back({Edit, DWORD(firstId + 2 * entry), L"", entry == 0 ? firstNameX : nameX, y, 91, 12, field});
      expected.push_back({Edit, DWORD(firstId + 1 + 2 * entry), L"", scoreX, y, 39, 12, field | ES_NUMBER});
    }
  };
  addTable(1004, 11, 11, 107);
  addTable(1014, 159, 160, 256);  // the first name really stands a unit to the left
  ExpectTemplate(ScoresDialog, L"Meilleurs Scores de Gribouk", 306, 143, expected);
}

TEST(Resources, NameTemplate) {
  ExpectTemplate(NameDialog, L"vous faites partie des 5 meilleurs scores", 186, 95, {
      {Button, 1, L"OK", 67, 74, 50, 14, Shown | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {Edit, 1007, L"", 28, 50, 129, 14,
       Shown | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {Static, NoId,
       L"Felicitations: \nVous faitent partie des meilleurs scores!!!\n\n"
       L"\tVeuillez entrer votre nom ci dessous. ",
       7, 13, 172, 34, Shown | SS_LEFT | WS_GROUP},
  });
}

#pragma pack(push, 2)
struct IconGroupEntry {
  BYTE width, height, colorCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInRes;
  WORD id;
};
#pragma pack(pop)

TEST(Resources, IconIsOne32By32ImageOf24Bits) {
  std::vector<BYTE> group = ResourceBytes(RT_GROUP_ICON, AppIcon);
  ASSERT_EQ(group.size(), 6 + sizeof(IconGroupEntry));
  WORD header[3];
  std::memcpy(header, group.data(), sizeof header);
  EXPECT_EQ(header[0], 0);  // reserved
  EXPECT_EQ(header[1], 1);  // icons, not cursors
  EXPECT_EQ(header[2], 1);  // one image
  IconGroupEntry entry;
  std::memcpy(&entry, group.data() + 6, sizeof entry);
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.colorCount, 0);
  EXPECT_EQ(entry.planes, 1);
  EXPECT_EQ(entry.bitCount, 24);
  EXPECT_EQ(entry.bytesInRes, 40u + 3072u + 128u);
  EXPECT_EQ(entry.id, 1);

  std::vector<BYTE> image = ResourceBytes(RT_ICON, 1);
  ASSERT_EQ(image.size(), 40u + 3072u + 128u);
  BITMAPINFOHEADER info;
  std::memcpy(&info, image.data(), sizeof info);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, 32);
  EXPECT_EQ(info.biHeight, 64);  // colour rows and mask rows
  EXPECT_EQ(info.biPlanes, 1);
  EXPECT_EQ(info.biBitCount, 24);
  EXPECT_EQ(info.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(info.biClrUsed, 0u);  // no colour table

  EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(AppIcon)), nullptr);
}

}  // namespace
