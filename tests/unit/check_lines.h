// flick-check's output as its lines, each ended by CR LF, for the tests that
// compare it whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> CheckLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    EXPECT_EQ(start, output.size()) << "the output's last line has no CR LF";
    return lines;
}
