// The lines README.md quotes under "Nothing happens?" are flick-check's
// own: each quoted block of its output is made again here, from the facts
// of the run the README tells, by the same report the program prints. The
// whole run must be the program's whole output; each excerpt, lines that
// follow one another in one run's output. A README block that is neither
// one of the runs below nor a command to type fails, naming it, so a new
// quote gets its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/player_messages.h"
#include "tests/unit/check_facts.h"

namespace {

using player_messages::kWmCommand;

// One fenced block of the README: its lines, without the indent of a list.
struct Block {
    std::size_t line;  // where it opens, counted from 1
    std::vector<std::string> lines;
};

// The fenced blocks of the README's section that begins with the heading.
std::vector<Block> BlocksOfSection(const std::string& heading) {
    std::ifstream in(FLICK_README_PATH);
    EXPECT_TRUE(in) << "cannot read " << FLICK_README_PATH;
    std::vector<Block> blocks;
    std::string text;
    bool inSection = false;
    bool inBlock = false;
    std::size_t number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.rfind("## ", 0) == 0) {
            inSection = text == heading;
            continue;
        }
        const std::size_t indent = text.find_first_not_of(' ');
        const std::string line = indent == std::string::npos ? "" : text.substr(indent);
        if (!inSection) {
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (inBlock) {
                blocks.push_back({number, {}});
            }
        } else if (inBlock) {
            blocks.back().lines.push_back(line);
        }
    }
    EXPECT_FALSE(inBlock) << "a block in " << heading << " never closes";
    return blocks;
}

constexpr Integrity kMedium{IntegrityReading::kLevel, 0x2000, 0};
constexpr Integrity kHigh{IntegrityReading::kLevel, 0x3000, 0};

// The README's run: a user named you, under Wine 8.0 in the prefix
// /home/you/.wine, the player found at high, as under Wine every process
// is; each run below changes what it is about.
struct Run : Facts {
    explicit Run(const std::string& commandText) : Facts(commandText) {
        facts.first.handle = 0x70034;
        ProcessFacts& process = facts.first.process;
        process.id = 252;
        std::strcpy(process.pathText, "C:\\Program Files (x86)\\Winamp\\winamp.exe");
        process.integrity = kHigh;
        facts.own = kHigh;
        facts.ownSession = Reading::kRead;
        facts.ownSessionId = 1;
        facts.user = Reading::kRead;
        std::strcpy(facts.userName, "you");
        facts.wineVersion = "8.0";
        facts.winePrefix = Reading::kRead;
        std::strcpy(facts.winePrefixText, "/home/you/.wine");
        facts.winePrefixLength = static_cast<std::uint32_t>(std::strlen(facts.winePrefixText));
    }

    // A message the command sends, and what became of it.
    void Send(std::uint32_t wParam, std::int32_t lParam, bool answered, std::uint32_t error,
              std::uint32_t ms) {
        AddToPlan(facts.plan, kWmCommand, wParam, lParam);
        AddToLog(facts.sends, kWmCommand, wParam, lParam, answered, error, ms, facts.boundMs);
    }

    std::vector<std::string> Lines() const { return Report(facts).lines; }
};

// Whether the excerpt is lines that follow one another in the output.
bool IsExcerptOf(const std::vector<std::string>& excerpt, const std::vector<std::string>& output) {
    return std::search(output.begin(), output.end(), excerpt.begin(), excerpt.end()) !=
           output.end();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

// The runs the README tells, in its order: the whole run first.
std::vector<std::vector<std::string>> ToldRuns() {
    std::vector<std::vector<std::string>> runs;
    {
        Run run("v2");
        run.Send(40058, 4, true, 0, 1);
        run.Send(40058, 4, true, 0, 3);
        runs.push_back(run.Lines());
    }
    {
        Run run("v2");
        run.facts.windowFound = false;
        run.facts.windowsCounted = 0;
        run.Send(40058, 4, false, 1400, 0);
        run.Send(40058, 4, false, 1400, 0);
        runs.push_back(run.Lines());
    }
    {
        // On Windows: flick-check at medium, the player elevated.
        Run run("p");
        run.facts.wineVersion = nullptr;
        run.facts.own = kMedium;
        run.Send(40046, 0, false, 5, 0);
        runs.push_back(run.Lines());
    }
    {
        Run run("P");
        AddToPlan(run.facts.lowerOfOne, kWmCommand, 40046, 0);
        runs.push_back(run.Lines());
    }
    {
        // The player hung after the first message: the second waits the
        // bound out, and by the third Windows counts it as hung.
        Run run("v3");
        run.Send(40058, 4, true, 0, 1);
        run.Send(40058, 4, false, 1460, run.facts.boundMs + 1);
        run.Send(40058, 4, false, 1460, 0);
        runs.push_back(run.Lines());
    }
    {
        Run run("p");
        run.facts.windowsCounted = 2;
        run.facts.others[0] = run.facts.first;
        run.facts.others[0].handle = 0x80046;
        run.facts.others[0].process.id = 316;
        run.facts.othersDescribed = 1;
        run.Send(40046, 0, true, 0, 1);
        runs.push_back(run.Lines());
    }
    return runs;
}

TEST(ReadmeLines, EveryQuotedLineIsFlickChecksOwn) {
    const std::vector<Block> blocks = BlocksOfSection("## Nothing happens?");
    const std::vector<std::vector<std::string>> runs = ToldRuns();
    std::size_t run = 0;
    for (const Block& block : blocks) {
        SCOPED_TRACE("README.md, the block at line " + std::to_string(block.line));
        ASSERT_FALSE(block.lines.empty());
        // A command to type: the program's path, in quotes, or Wine's line.
        const std::string& first = block.lines.front();
        if (block.lines.size() == 1 && (first.front() == '"' || first.rfind("& ", 0) == 0 ||
                                        first.rfind("WINEPREFIX=", 0) == 0)) {
            continue;
        }
        ASSERT_LT(run, runs.size()) << "a quote of flick-check that no run here makes:\n"
                                    << Joined(block.lines);
        if (run == 0) {
            EXPECT_EQ(block.lines, runs[run]) << "the whole run, as flick-check prints it:\n"
                                              << Joined(runs[run]);
        } else {
            EXPECT_TRUE(IsExcerptOf(block.lines, runs[run]))
                << "the README's lines:\n"
                << Joined(block.lines) << "are not lines of flick-check's output for that run:\n"
                << Joined(runs[run]);
        }
        ++run;
    }
    EXPECT_EQ(run, runs.size()) << "runs told here that the README no longer quotes";
}

}  // namespace
