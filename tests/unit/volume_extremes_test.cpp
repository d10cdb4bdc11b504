// The volume steps at the ends of the 32-bit range, against a link that only
// counts: each extreme count ends after exactly its number of sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "remote/volume.h"
#include "tests/unit/counting_player_link.h"

namespace {

PlayerWindow const kPlayer = reinterpret_cast<PlayerWindow>(std::uintptr_t{0x5a17});

struct ExtremeCase {
    const char* name;
    std::int32_t steps;
    std::uint16_t command;
    std::uint64_t sends;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) {
    *out << c.name;
}

class StepVolumeExtremes : public testing::TestWithParam<ExtremeCase> {};

TEST_P(StepVolumeExtremes, EndsAfterExactlyTheCount) {
    const ExtremeCase& c = GetParam();
    StartCounting(kPlayer, c.command, 4);
    StepVolume(kPlayer, c.steps);
    EXPECT_EQ(CountedSends().expected, c.sends);
    EXPECT_EQ(CountedSends().unexpected, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StepVolumeExtremes,
    testing::Values(ExtremeCase{"Up2147483647", INT32_MAX, 40058, 2147483647u},
                    ExtremeCase{"Down2147483647", -INT32_MAX, 40059, 2147483647u},
                    // Its magnitude stays negative in 32-bit arithmetic: nothing.
                    ExtremeCase{"DownMinus2147483648", INT32_MIN, 40059, 0u}),
    [](const testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

}  // namespace
