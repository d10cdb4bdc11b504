// flick-check.exe under Wine, against the stand-in player: one row for each
// verdict Wine can give (a player that answers, none, a hung one, one in a
// dialog of its own, a slow one, one that goes away, two players, a letter
// that is no command). Each row checks the lines that name the cause, the
// exit status (0 answered, 1 no player window, 2 a send failed or timed
// out), that the run ends within its bound, and that the player received
// exactly what flick sends for the same command.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/windows_session.h"
#include "tests/player_messages.h"

namespace {

using namespace player_messages;

constexpr int kAnswered = 0;
constexpr int kNoPlayerWindow = 1;
constexpr int kSendFailed = 2;

struct CheckCase {
    const char* name;
    std::vector<std::string> playerOptions;  // none: no player runs
    bool noPlayer;
    bool secondPlayer;  // a second stand-in, started after the first
    const char* command;
    int status;
    std::vector<std::string> expectedLines;  // each the start of one line of the output
    std::vector<PlayerMessage> received;     // across every player
    unsigned atMostMs;                       // the run's bound, Wine's start included
};

const CheckCase kCases[] = {
    {"a player that answers",
     {},
     false,
     false,
     "v3",
     kAnswered,
     {"command \"v3\": flick sends 3 x volume up one step (WM_COMMAND 40058, lParam 4); 3 "
      "messages",
      "player window: found, handle 0x", "windows of the class \"Winamp v1.x\": 1",
      "elevation: the player runs at the same integrity level as flick-check", "Wine: version ",
      "sends: 3 of 3 answered, the slowest in ",
      "verdict: the player answered every message: flick works from here (exit status 0)"},
     Repeat(kUp, 3),
     4000},
    {"a jump past 32 bits",
     {},
     false,
     false,
     "j4294967291",
     kAnswered,
     {"command \"j4294967291\": flick sends jump to a position in the current track (WM_USER, "
      "wParam 4294967291 = -5, lParam 106); 1 message",
      "number: it does not fit in 32 bits, and flick reads it as -5",
      "verdict: the player answered every message"},
     {Jump(0xFFFFFFFBu)},
     4000},
    {"no command only looks",
     {},
     false,
     false,
     "",
     kAnswered,
     {"command: none given; flick-check only looks, and sends nothing", "sends: none made",
      "verdict: the player window is there for flick, and this command sends it nothing (exit "
      "status 0)"},
     {},
     4000},
    {"no player",
     {},
     true,
     false,
     "p",
     kNoPlayerWindow,
     {"command \"p\": flick sends pause (or play again) (WM_COMMAND 40046, lParam 0); 1 message",
      "player window: none; no window of the class \"Winamp v1.x\" exists in this session "
      "(session ",
      "what to check: that the player runs, as this user, in this session",
      "sends: 1 made to no window, as flick makes them; none reached a player",
      "verdict: no player window: flick's messages reach no one; start the player where flick "
      "runs (exit status 1)"},
     {},
     4000},
    // The second send waits its 5 s in full for a player that has just
    // stopped; by the third Windows counts it as hung.
    {"a hung player",
     {"--hang"},
     false,
     false,
     "v3",
     kSendFailed,
     {"send 2 of 3 (volume up one step): timed out", "sends: 1 of 3 answered",
      "verdict: the player did not take every message: see the failed sends above (exit status "
      "2)"},
     {kUp},
     12000},
    {"a player in a dialog of its own",
     {"--modal-ms", "10000"},
     false,
     false,
     "p",
     kSendFailed,
     {"send 1 of 1 (pause (or play again)): timed out: the player did not answer within 5 s; it "
      "is busy, or a dialog of its own is open: close the dialog (error 1460, the first after 5.",
      "sends: 0 of 1 answered; 1 failed", "verdict: the player did not take every message"},
     {kPause},
     8000},
    {"a slow player",
     {"--handle-ms", "300"},
     false,
     false,
     "v-2",
     kAnswered,
     {"sends: 2 of 2 answered, the slowest in 3", "verdict: the player answered every message"},
     Repeat(kDown, 2),
     5000},
    {"a player gone after 3 messages",
     {"--die-after", "3"},
     false,
     false,
     "i",
     kSendFailed,
     {"sends 4 to 26 of 44 (volume down one step): refused: the window is gone (the player closed "
      "it, or none exists) (error 1400, the first after ",
      "sends 27 to 44 of 44 (volume up one step): refused: the window is gone",
      "sends: 3 of 44 answered, the slowest in ", "verdict: the player did not take every message"},
     Repeat(kDown, 3),
     5000},
    {"two players",
     {},
     false,
     true,
     "s",
     kAnswered,
     {"windows of the class \"Winamp v1.x\": 2; flick talks to the first: close the other players",
      "another player window: handle 0x", "verdict: the player answered every message"},
     {kStop},
     5000},
    {"a letter that is no command",
     {},
     false,
     false,
     "P",
     kAnswered,
     {"command \"P\": no command (letters are exact and lowercase), so flick sends nothing; did "
      "you mean p?",
      "sends: none made",
      "verdict: the player window is there for flick, and this command sends "
      "it nothing (exit status 0)"},
     {},
     4000},
};

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.compare(0, start.size(), start) == 0) {
            return true;
        }
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

TEST(FlickCheck, NamesEachCauseWithItsExitStatusAndSendsWhatFlickSends) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<PlayerMessage> received;
        {
            std::optional<Player> first;
            std::optional<Player> second;
            if (!c.noPlayer) {
                first.emplace(c.playerOptions);
                ASSERT_EQ(first->failure, "");
            }
            if (c.secondPlayer) {
                second.emplace(c.playerOptions);
                ASSERT_EQ(second->failure, "");
            }
            const CheckRun run = RunFlickCheck(c.command, 60000);
            ASSERT_EQ(run.failure, "");
            EXPECT_EQ(run.status, c.status) << Joined(run.lines);
            EXPECT_LT(run.ms, c.atMostMs);
            for (const std::string& expected : c.expectedLines) {
                // flick-check names Wine's version under Wine only: on
                // Windows no line may start with "Wine: ".
                if (expected.starts_with("Wine: ") && !UnderWine()) {
                    EXPECT_FALSE(HasLineStartingWith(run.lines, "Wine: ")) << Joined(run.lines);
                    continue;
                }
                EXPECT_TRUE(HasLineStartingWith(run.lines, expected))
                    << "no line starts with: " << expected << "\nthe lines:\n"
                    << Joined(run.lines);
            }
            // The verdict is the last line; nothing follows it.
            ASSERT_FALSE(run.lines.empty());
            EXPECT_EQ(run.lines.back().compare(0, 9, "verdict: "), 0) << Joined(run.lines);
            for (const std::optional<Player>* player : {&first, &second}) {
                if (player->has_value()) {
                    const std::vector<PlayerMessage> logged = LoggedMessages(**player);
                    received.insert(received.end(), logged.begin(), logged.end());
                }
            }
        }
        EXPECT_EQ(received, c.received);
    }
}

}  // namespace
