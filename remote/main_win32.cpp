// The Windows entry point. The program carries no C runtime: it forms its own
// command text, since mingw-w64's start-up code splits the command line by
// another rule (a quoted program name followed directly by text loses it).
#include <windows.h>

#include "intake/command_text.h"
#include "remote/dispatch.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's name for this module's base

namespace {

bool IsAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandText, int) {
    return RunCommandText(commandText);
}

// Windows enters a 32-bit program with the stack aligned to 4 bytes only.
extern "C" __attribute__((force_align_arg_pointer, noreturn)) void WinMainCRTStartup() {
    const char* commandText = ReadCommandText(GetCommandLineA(), IsAnsiLeadByte);
    const int status = WinMain(reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr,
                               const_cast<LPSTR>(commandText), SW_SHOWDEFAULT);
    ExitProcess(static_cast<UINT>(status));
}

// With no C runtime these are ours: the compiler may emit calls to them for
// plain copies and clears. The volatile stores keep it from turning the loops
// back into calls to themselves.
extern "C" void* memset(void* destination, int value, size_t count) {
    volatile unsigned char* d = static_cast<unsigned char*>(destination);
    while (count-- != 0) {
        *d++ = static_cast<unsigned char>(value);
    }
    return destination;
}

extern "C" void* memcpy(void* destination, const void* source, size_t count) {
    volatile unsigned char* d = static_cast<unsigned char*>(destination);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    while (count-- != 0) {
        *d++ = *s++;
    }
    return destination;
}
