// flick and flick-check one integrity level below the player, which only
// Windows can show: Windows keeps the messages of a process from a window
// at a higher level (User Interface Privilege Isolation), so each send is
// refused with access denied; Wine has no such barrier: there a program
// started with the lowered token still runs at the suite's level (its
// flick-check says "both high (elevated) 0x3000") and the player takes
// every message. Under Wine both rows are skipped with
// that reason. The suite starts the lower program with a copy of its own
// token at the next level down (medium below an elevated suite, low below a
// medium one); where the runner allows none, the rows are skipped saying why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/windows_session.h"
#include "tests/player_messages.h"

namespace {

using namespace player_messages;

// Why these rows cannot run here, or empty.
std::string WhyNotHere() {
    if (UnderWine()) {
        return "Wine has no integrity barrier: a program started with a lowered token runs "
               "at the suite's own level, and the player takes its messages; only Windows "
               "shows these rows";
    }
    return LowerLevelMissing();
}

TEST(Integrity, FlickBelowThePlayerExitsZeroAtOnceAndThePlayerGetsNothing) {
    const std::string why = WhyNotHere();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const Player player({});
    ASSERT_EQ(player.failure, "");
    const LaunchResult launch = LaunchFlick("flick.exe v3", {.level = Level::kLower});
    ASSERT_EQ(launch.failure, "");
    EXPECT_TRUE(launch.runs[0].ended);
    EXPECT_EQ(launch.runs[0].status, 0u);
    // Refused sends do not wait.
    EXPECT_LT(launch.runs[0].ms, 2000u);
    EXPECT_EQ(LoggedMessages(player), std::vector<PlayerMessage>{});
}

// flick-check names the cause: the player runs higher, and the send was
// refused with access denied (error 5); it exits 2, and the player gets
// nothing.
TEST(Integrity, FlickCheckBelowThePlayerNamesTheLevelsAndTheRefusedSend) {
    const std::string why = WhyNotHere();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const Player player({});
    ASSERT_EQ(player.failure, "");
    const CheckRun run = RunFlickCheck("p", 30000, Level::kLower);
    ASSERT_EQ(run.failure, "");
    std::string shown;
    for (const std::string& line : run.lines) {
        shown += "  " + line + "\n";
    }
    EXPECT_EQ(run.status, 2) << shown;
    const std::vector<std::string> starts = {
        "elevation: the player runs elevated, at a higher integrity level than flick-check, and "
        "Windows drops the messages: start both the same way (flick-check ",
        "send 1 of 1 (pause (or play again)): refused: access denied; the player runs at a higher "
        "integrity level (elevated): start both the same way (error 5, the first after ",
        "sends: 0 of 1 answered; 1 failed",
        "verdict: the player did not take every message: see the failed sends above (exit "
        "status 2)"};
    std::size_t next = 0;
    for (const std::string& line : run.lines) {
        if (next < starts.size() && line.compare(0, starts[next].size(), starts[next]) == 0) {
            ++next;
        }
    }
    EXPECT_EQ(next, starts.size())
        << "no line, in this order, starts with: " << (next < starts.size() ? starts[next] : "")
        << "\nthe lines:\n"
        << shown;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), starts.back());
    EXPECT_EQ(LoggedMessages(player), std::vector<PlayerMessage>{});
}

}  // namespace
