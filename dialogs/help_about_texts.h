// The help and about boxes' captions and texts (code page 1252), without a Win32 header, so
// that the page's build can read them too.
#pragma once

extern const char HelpText[];
extern const char HelpCaption[];
extern const char AboutText[];
extern const char AboutCaption[];
