#include "tests/e2e/expected_lines.h"

#include <gtest/gtest.h>

namespace {

bool Matches(const char* line, const char* expected) {
    if (*expected == 0) {
        return *line == 0;
    }
    if (*expected == '*') {
        for (const char* rest = line;; ++rest) {
            if (Matches(rest, expected + 1)) {
                return true;
            }
            if (*rest == 0) {
                return false;
            }
        }
    }
    return *line == *expected && Matches(line + 1, expected + 1);
}

}  // namespace

bool MatchesExpected(const std::string& line, const std::string& expected) {
    return Matches(line.c_str(), expected.c_str());
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    bool same = lines.size() == expected.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i) {
        same = MatchesExpected(lines[i], expected[i]);
    }
    EXPECT_TRUE(same) << "the lines:\n" << Joined(lines) << "expected:\n" << Joined(expected);
}
