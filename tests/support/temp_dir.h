// A fresh, empty working folder for a test that reads or writes the game's files.
#pragma once
#include <string>

class TempDir {
 public:
  TempDir();   // creates the folder and makes it the current directory
  ~TempDir();  // goes back and removes the folder with everything in it
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

std::string ReadWholeFile(const std::string& name);  // "" when missing
void WriteWholeFile(const std::string& name, const std::string& bytes);
bool FileExists(const std::string& name);
