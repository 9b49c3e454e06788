// The pictures of the Data folder, read from their files and kept while the files stay as read.
#include "shell/pictures.h"

#include <windows.h>
#include <winternl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "data_folder/data_folder.h"
#include "shell/picture_file.h"
#include "shell/wide_path.h"

// In ntdll, which the headers do not declare: the attributes of a file, found by its path.
extern "C" NTSTATUS NTAPI NtQueryFullAttributesFile(POBJECT_ATTRIBUTES attributes,
                                                    PFILE_NETWORK_OPEN_INFORMATION information);

struct FileIdentity {
  LONGLONG size;
  LONGLONG lastWrite;
  LONGLONG change;
};

// The size and the two times in one query of the path, without opening the file: under Wine
// an open and close costs ten times as much. The change time moves with every write, rename
// and change of times, so it also tells a file copied in with an old last-write time.
static bool QueryFileIdentity(const wchar_t* path, FileIdentity* identity) {
  UNICODE_STRING systemPath;  // the form CreateFileW turns the path into, "\??\C:\..."
  if (!RtlDosPathNameToNtPathName_U(path, &systemPath, nullptr, nullptr)) return false;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &systemPath, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  FILE_NETWORK_OPEN_INFORMATION information;
  NTSTATUS status = NtQueryFullAttributesFile(&attributes, &information);
  RtlFreeUnicodeString(&systemPath);
  if (!NT_SUCCESS(status)) return false;
  identity->size = information.EndOfFile.QuadPart;
  identity->lastWrite = information.LastWriteTime.QuadPart;
  identity->change = information.ChangeTime.QuadPart;
  return true;
}

static bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.size == b.size && a.lastWrite == b.lastWrite && a.change == b.change;
}

static uint32_t LittleEndian(const unsigned char* bytes, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
  return value;
}

// The pictures as shipped are uncompressed 24-bit files of exactly the size they are drawn
// at, rows bottom first. Such a file is read straight in, in half the time LoadImage takes
// under Wine; for any other file the result is false and LoadImage, which decodes every
// format and scales, does the work.
static bool ReadPlainPicture(HANDLE file, int width, int height, std::vector<uint32_t>* pixels) {
  unsigned char header[54];  // file header, then the 40-byte information header
  DWORD got = 0;
  if (!ReadFile(file, header, sizeof header, &got, nullptr) || got != sizeof header) return false;
  bool plain = header[0] == 'B' && header[1] == 'M' && LittleEndian(header + 14, 4) == 40 &&
               LittleEndian(header + 18, 4) == static_cast<uint32_t>(width) &&
               LittleEndian(header + 22, 4) == static_cast<uint32_t>(height) &&  // bottom-up
               LittleEndian(header + 26, 2) == 1 && LittleEndian(header + 28, 2) == 24 &&
               LittleEndian(header + 30, 4) == BI_RGB;
  if (!plain) return false;
  int rowSize = (width * 3 + 3) / 4 * 4;
  static std::vector<unsigned char> rows;
  rows.resize(static_cast<size_t>(rowSize) * height);
  DWORD size = static_cast<DWORD>(rows.size());
  LONG offset = static_cast<LONG>(LittleEndian(header + 10, 4));
  if (offset < 0 || SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(file, rows.data(), size, &got, nullptr) || got != size)
    return false;  // cut short: LoadImage decides what such a file gives
  pixels->resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; y++) {
    const unsigned char* from = rows.data() + static_cast<size_t>(rowSize) * y;
    uint32_t* to = pixels->data() + static_cast<size_t>(width) * y;
    for (int x = 0; x < width; x++, from += 3) to[x] = from[0] | from[1] << 8 | from[2] << 16;
  }
  return true;
}

BITMAPINFO PictureLayout(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The pixels of a bitmap of width by height, as drawing it unchanged shows them; the bitmap
// is deleted. False for none.
static bool TakePixels(HBITMAP bitmap, int width, int height, std::vector<uint32_t>* pixels) {
  if (bitmap == nullptr) return false;
  BITMAPINFO info = PictureLayout(width, height);
  pixels->resize(static_cast<size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  int lines = GetDIBits(screen, bitmap, 0, height, pixels->data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return lines == height;
}

static bool ReadPicture(const wchar_t* path, int width, int height, std::vector<uint32_t>* pixels) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;  // missing or unreadable: not drawn
  bool read = ReadPlainPicture(file, width, height, pixels);
  // LoadImageW takes no path in the long form: such a file is decoded here.
  bool longForm = wcsncmp(path, L"\\\\?\\", 4) == 0;
  HBITMAP bitmap = !read && longForm ? DecodePictureFile(file, width, height) : nullptr;
  CloseHandle(file);
  if (read) return true;
  if (!longForm)
    bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path, IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
  return TakePixels(bitmap, width, height, pixels);
}

struct KeptPicture {
  std::string path;       // the file it was read from; empty for a free place
  FileIdentity identity;  // the file as it was just before that read
  std::vector<uint32_t> pixels;
  Picture picture;
};

// Room for the background and both tile sets; past that, the place filled longest ago is taken.
constexpr int KeptCount = 19;
static KeptPicture kept[KeptCount];
static int nextPlace;
static uint64_t readsDone;

static KeptPicture* FindKept(const char* path, int width, int height) {
  for (KeptPicture& place : kept)
    if (place.path == path && place.picture.width == width && place.picture.height == height)
      return &place;
  return nullptr;
}

const Picture* GetPicture(const char* folder, const char* fileName, int width, int height) {
  // An empty folder is none known (a path too long to hold), not the current directory.
  if (folder[0] == '\0') return nullptr;
  static char path[PathSize];
  static wchar_t widePath[WidePathSize];
  if (!JoinPath(path, sizeof path, folder, fileName) || !WidenPath(path, widePath, WidePathSize))
    return nullptr;
  // Asked before the read, so that a change made during the read shows at the next call.
  FileIdentity identity;
  if (!QueryFileIdentity(widePath, &identity)) return nullptr;  // missing: not drawn
  KeptPicture* place = FindKept(path, width, height);
  if (place != nullptr && SameIdentity(place->identity, identity)) return &place->picture;
  if (place == nullptr) {
    place = &kept[nextPlace];
    nextPlace = (nextPlace + 1) % KeptCount;
  }
  if (!ReadPicture(widePath, width, height, &place->pixels)) {
    place->path.clear();  // nothing kept: the file is tried again at the next call
    return nullptr;
  }
  place->path = path;
  place->identity = identity;
  place->picture = {width, height, place->pixels.data(), ++readsDone};
  return &place->picture;
}
