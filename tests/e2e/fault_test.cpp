// flick.exe under Wine when the player is missing, hung or going away, and
// under load. The bounds are those of fault behaviour: each send waits at
// most 5 s, and none once Windows counts the player as hung.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/wine_session.h"

namespace {

const Message kPause = Command(40046, 0);
const Message kUp = Command(40058, 4);
const Message kDown = Command(40059, 4);

// Far above a run that is not kept waiting (tens of ms), well below one
// send's full 5 s wait.
constexpr std::uint64_t kAtOnceMs = 2000;
constexpr std::uint64_t kHungBoundMs = 15000;

// Also prints the slowest run's time, which is what the bounds are about.
void ExpectEndedWithin(const LaunchResult& launch, std::uint64_t boundMs, const std::string& what) {
    ASSERT_EQ(launch.failure, "");
    std::uint64_t slowest = 0;
    for (const RunResult& run : launch.runs) {
        EXPECT_TRUE(run.ended) << "the launcher had to end the run";
        EXPECT_EQ(run.status, 0u);
        EXPECT_LT(run.ms, boundMs);
        slowest = run.ms > slowest ? run.ms : slowest;
    }
    std::printf("%s: %zu run(s), the slowest ended after %llu ms\n", what.c_str(),
                launch.runs.size(), static_cast<unsigned long long>(slowest));
}

TEST(NoPlayer, EveryLetterExitsZeroAtOnce) {
    ASSERT_EQ(CheckEnvironment(), "");
    for (const char* commandLine :
         {"flick.exe e", "flick.exe i", "flick.exe j60000", "flick.exe p", "flick.exe s",
          "flick.exe v99", "flick.exe v-99", "flick.exe P", "flick.exe x", "flick.exe"}) {
        SCOPED_TRACE(commandLine);
        ExpectEndedWithin(LaunchFlick(commandLine, CodePage::kWestern1252, 1, 20000), kAtOnceMs,
                          std::string(commandLine) + " with no player");
    }
}

struct HungCase {
    const char* commandLine;
    Message handled;  // the first message, the only one the player handles
};

// A player that handles one message and then stops looking at its queue:
// the run ends within the bound, and a second run against the now hung
// player too, with nothing more handled.
TEST(HungPlayer, RunsEndWithinTheBoundWithStatusZero) {
    ASSERT_EQ(CheckEnvironment(), "");
    const HungCase cases[] = {
        {"flick.exe v5", kUp},
        {"flick.exe i", kDown},
        {"flick.exe p", kPause},
    };
    for (const HungCase& hung : cases) {
        SCOPED_TRACE(hung.commandLine);
        Player player = StartPlayer({"--hang"});
        const PlayerStop stop{player};
        ASSERT_NE(player.pid, -1) << "the stand-in player did not start";
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ExpectEndedWithin(LaunchFlick(hung.commandLine, CodePage::kWestern1252, 1, 60000),
                              kHungBoundMs,
                              std::string(hung.commandLine) + " against a hung player, run " +
                                  std::to_string(run));
            EXPECT_EQ(LoggedMessages(player), std::vector<Message>{hung.handled});
        }
    }
}

TEST(VanishingPlayer, PresetAgainstAWindowGoneAfterThreeMessagesEndsAtOnce) {
    ASSERT_EQ(CheckEnvironment(), "");
    Player player = StartPlayer({"--die-after", "3"});
    const PlayerStop stop{player};
    ASSERT_NE(player.pid, -1) << "the stand-in player did not start";
    ExpectEndedWithin(LaunchFlick("flick.exe i", CodePage::kWestern1252, 1, 60000), kAtOnceMs,
                      "flick.exe i against a window gone after 3 messages");
    EXPECT_EQ(LoggedMessages(player), std::vector<Message>(3, kDown));
}

// Many runs at once: every message of every run arrives, by send, and no
// run is lost or kept waiting.
TEST(Load, SixtyRunsAtOnceTwiceDeliverEveryMessage) {
    ASSERT_EQ(CheckEnvironment(), "");
    Player player = StartPlayer({});
    const PlayerStop stop{player};
    ASSERT_NE(player.pid, -1) << "the stand-in player did not start";
    const LaunchResult up = LaunchFlick("flick.exe v1", CodePage::kWestern1252, 60, 60000);
    ExpectEndedWithin(up, 60000, "60 runs of flick.exe v1 at once");
    EXPECT_EQ(up.runs.size(), 60u);
    EXPECT_EQ(LoggedMessages(player), std::vector<Message>(60, kUp));

    const LaunchResult down = LaunchFlick("flick.exe v-2", CodePage::kWestern1252, 60, 60000);
    ExpectEndedWithin(down, 60000, "60 runs of flick.exe v-2 at once");
    EXPECT_EQ(down.runs.size(), 60u);
    std::vector<Message> expected(60, kUp);
    expected.insert(expected.end(), 120, kDown);
    EXPECT_EQ(LoggedMessages(player), expected);
}

}  // namespace
