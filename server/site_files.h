// The page's site folder, served at /: a file found by its path, with its type.
#pragma once
#include <string>
#include <string_view>

// The file under site that the raw path names ("/" and any ".../" name their index.html), read
// whole with its content type; false when there is none, or when the path tries to leave the
// folder, names a dot file or holds a control character.
bool ReadSiteFile(const std::string& site, std::string_view rawPath, std::string& body, std::string& contentType);
