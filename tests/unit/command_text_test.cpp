// The command text and the argument rule (intake/command_text.cpp) on the
// host, each row a command line or text and what it must give: the text after
// the program's name, in a single-byte code page and in code page 932, where
// a quote may be a trail byte; the argument, its blanks, sign, digits and
// 32-bit wrap; and the split into letter and argument. Each input sits in a
// heap block of exactly its size, so a read past its terminator fails under
// the address sanitizer.
#include "intake/command_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "tests/unit/code_page_932.h"

namespace {

bool NoLeadBytes(unsigned char) {
    return false;
}

// The command line in a heap block of exactly its size, so that the address
// sanitizer catches a read past the terminator.
struct ExactLine {
    explicit ExactLine(const std::string& bytes) : size(bytes.size() + 1), data(new char[size]) {
        std::memcpy(data.get(), bytes.c_str(), size);
    }
    std::size_t size;
    std::unique_ptr<char[]> data;
};

struct TextCase {
    const char* name;
    std::string commandLine;
    std::string commandText;
};

const TextCase kSingleByteCases[] = {
    {"name, blank, letter", "flick.exe p", "p"},
    {"quoted name with blanks, three blanks", "\"C:\\Program Files\\flick.exe\"   v-3", "v-3"},
    {"quoted name directly followed by text", "\"flick.exe\"v3", "v3"},
    {"quote never closed", "\"C:\\flick.exe v3", ""},
    {"name alone", "flick.exe", ""},
    {"name, blanks and tabs only", "flick.exe \t \t", ""},
    {"empty command line", "", ""},
    {"leading blank: the name becomes the text", " flick.exe p", "flick.exe p"},
    {"leading control byte",
     "\x01\x1f"
     "flick p",
     "flick p"},
    {"every byte 1 to 32 is skipped after the name", "flick\x01\x02\r\n\x1f v5", "v5"},
    {"bytes above 127 belong to the name",
     "fl\xe9\xff"
     "ck p",
     "p"},
    {"quoted name, then control bytes", "\"a b\"\x0b\x0cj5", "j5"},
    {"blank inside the text is kept", "flick v 7", "v 7"},
    {"only the first quote opens a quoted name", "fl\"ick x\" p", "x\" p"},
    {"empty quoted name", "\"\" e", "e"},
    {"lone quote", "\"", ""},
    {"quoted name then the terminator", "\"flick\"", ""},
    {"byte 127 is not a separator", "flick\x7fp e", "e"},
};

TEST(ReadCommandText, FormsTheTextAfterTheProgramName) {
    for (const TextCase& c : kSingleByteCases) {
        SCOPED_TRACE(c.name);
        ExactLine line(c.commandLine);
        const char* text = ReadCommandText(line.data.get(), NoLeadBytes);
        EXPECT_EQ(std::string(text), c.commandText);
        // The text stands inside the command line, at its end or before.
        EXPECT_GE(text, line.data.get());
        EXPECT_LT(text, line.data.get() + line.size);
    }
}

const TextCase kDoubleByteCases[] = {
    {"trail byte equal to the quote does not close the name", "\"C:\\\x81\"dir\\flick.exe\" v3",
     "v3"},
    {"ordinary double-byte name",
     "\"\x83t\x83\x8a\x83"
     "b\x83N.exe\" p",
     "p"},
    {"lead byte right before the terminator", "\"flick\x81", ""},
    {"lead byte, then a closing quote as its trail, then the terminator", "\"a\x81\"", ""},
    {"lead bytes do not matter outside quotes", "fl\x81 p", "p"},
};

TEST(ReadCommandText, HonoursDoubleByteCharactersInAQuotedName) {
    for (const TextCase& c : kDoubleByteCases) {
        SCOPED_TRACE(c.name);
        ExactLine line(c.commandLine);
        EXPECT_EQ(std::string(ReadCommandText(line.data.get(), ShiftJisLeadByte)), c.commandText);
    }
}

TEST(ReadCommandText, SingleByteCodePageEndsTheNameAtAnyQuote) {
    // The same bytes as the first double-byte case: without a lead byte the
    // quote after 0x81 closes the name and the rest becomes the text.
    ExactLine line("\"C:\\\x81\"dir\\flick.exe\" v3");
    EXPECT_EQ(std::string(ReadCommandText(line.data.get(), NoLeadBytes)), "dir\\flick.exe\" v3");
}

TEST(ReadCommandText, KeepsACommandLineOf32000BytesWhole) {
    const std::string argument(32000 - 12, '7');
    ExactLine line("\"flick.exe\" j" + argument);
    EXPECT_EQ(std::string(ReadCommandText(line.data.get(), ShiftJisLeadByte)), "j" + argument);
}

struct ArgumentCase {
    const char* text;
    std::int32_t value;
};

const ArgumentCase kArgumentCases[] = {
    {"", 0},
    {"7", 7},
    {" 7", 7},
    {"\t\n\v\f\r 42", 42},
    {"+5", 5},
    {"-10", -10},
    {"-0", 0},
    {"60000", 60000},
    {"x", 0},
    {"7x", 7},
    {"-", 0},
    {"+", 0},
    {"--5", 0},
    {"+-5", 0},
    {"- 5", 0},
    {"ause", 0},
    {"\xa0"
     "5",
     0},  // bytes above 127 are never white space
    {"\x1c"
     "5",
     0},  // nor are the control bytes outside 9 to 13
    {"2147483647", 2147483647},
    {"2147483648", INT32_MIN},
    {"-2147483648", INT32_MIN},
    {"-2147483649", 2147483647},
    {"4294967295", -1},
    {"4294967296", 0},
    {"4294967301", 5},
    {"99999999999999999999", 1661992959},  // 10^20 - 1 modulo 2^32
    {"000000000000000000000000000000042", 42},
};

TEST(ParseArgument, ReadsSignAndDigitsWrappingAt32Bits) {
    for (const ArgumentCase& c : kArgumentCases) {
        SCOPED_TRACE(std::string("argument text \"") + c.text + "\"");
        ExactLine line(c.text);
        EXPECT_EQ(ParseArgument(line.data.get()), c.value);
    }
}

TEST(ParseArgument, ReadsAnArgumentOfAnyLength) {
    // 32,000 bytes of leading zeros, then the digits: nothing is cut.
    ExactLine line("-" + std::string(32000, '0') + "123");
    EXPECT_EQ(ParseArgument(line.data.get()), -123);
}

// Whether the number wrapped, as flick-check tells it: after the white
// space the rule skips (tab to carriage return, and blank), with a sign,
// leading zeros, past 2^32 and past 2^64; ReadArgument's value is always
// ParseArgument's.
TEST(ReadArgument, TellsWhetherTheNumberWrapped) {
    const struct {
        const char* text;
        bool wrapped;
    } cases[] = {
        {"2147483647", false},
        {"2147483648", true},
        {"-2147483648", false},
        {"-2147483649", true},
        {"4294967295", true},
        {"-4294967295", true},
        {"4294967296", true},
        {"+2147483648", true},
        {"  4294967296", true},
        {"\t4294967296", true},
        {"\n\v\f\r 4294967296", true},
        {"\xa0"
         "4294967296",
         false},  // a byte above 127 is no white space: no number at all
        {"00000000002147483647", false},
        {"0000000000004294967296", true},
        {"-00000000002147483648", false},
        {"3999999999", true},
        {"1000000000", false},
        {"999999999", false},
        {"18446744073709551616", true},  // 2^64, which wraps to 0 in 64 bits too
        {"18446744073709551617", true},
        {"99999999999999999999999", true},
        {"", false},
        {"x4294967296", false},
        {"--4294967296", false},
        {"3", false},
        {"-0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("argument text \"") + c.text + "\"");
        ExactLine line(c.text);
        const Argument argument = ReadArgument(line.data.get());
        EXPECT_EQ(argument.wrapped, c.wrapped);
        EXPECT_EQ(argument.value, ParseArgument(line.data.get()));
    }
    for (const ArgumentCase& c : kArgumentCases) {
        SCOPED_TRACE(std::string("argument text \"") + c.text + "\"");
        ExactLine line(c.text);
        EXPECT_EQ(ReadArgument(line.data.get()).value, c.value);
    }
}

TEST(ArgumentTextOf, IsWhatFollowsTheLetter) {
    for (const char* text : {"", "v", "v-5", "j 7", "\xff"}) {
        SCOPED_TRACE(std::string("command text \"") + text + "\"");
        ExactLine line(text);
        EXPECT_EQ(ArgumentTextOf(line.data.get()), line.data.get() + (*text == 0 ? 0 : 1));
    }
}

struct SplitCase {
    const char* text;
    unsigned char letter;
    std::int32_t argument;
};

const SplitCase kSplitCases[] = {
    {"", 0, 0},
    {"p", 'p', 0},
    {"pause", 'p', 0},
    {"v-5", 'v', -5},
    {"v 7", 'v', 7},
    {"V5", 'V', 5},
    {"j60000", 'j', 60000},
    {"\xff"
     "3",
     0xFF, 3},
    {"55", '5', 5},
};

TEST(SplitCommand, TakesTheFirstByteAsLetterAndTheRestAsArgument) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(std::string("command text \"") + c.text + "\"");
        ExactLine line(c.text);
        const Command command = SplitCommand(line.data.get());
        EXPECT_EQ(command.letter, c.letter);
        EXPECT_EQ(command.argument, c.argument);
    }
}

}  // namespace
