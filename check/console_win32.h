// flick-check's lines go out through the standard output handle, so that a
// console, a redirected file and a pipe get the same bytes.
#pragma once

#include <windows.h>

#include "check/line_text.h"

inline void PrintLine(Line& line) {
    EndLine(line);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.text, line.length, &written, nullptr);
}
