// The lead bytes of ANSI code page 932 (Shift JIS), as IsDBCSLeadByte gives
// them there, for the command-line tests that run in that code page.
#pragma once

// Lead bytes 0x81-0x9F and 0xE0-0xFC. Its trail bytes run from 0x40, so 0x22
// never is one in real text; the tests still give 0x81 a quote as its trail,
// which is what the command-line rule must honour.
inline bool ShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
