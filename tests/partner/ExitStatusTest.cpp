// Answers to exit statuses: what fits in 8 bits is kept, nothing else may read as "compatible" (0).
#include "partner/ExitStatus.h"

#include <gtest/gtest.h>

namespace {

using partner::Answer;
using partner::ExitStatus;

TEST(ExitStatus, CarriesEveryAnswer) {
    const std::pair<Answer, ExitStatus> cases[] = {
        {Answer::Code(0), {0, ""}},
        {Answer::Code(3), {3, ""}},
        {Answer::CheckResult(0), {0, ""}},
        {Answer::CheckResult(7), {7, ""}},
        {Answer::CheckResult(255), {255, ""}},
        // A true that would be cut to 0 (256) or read as a code of its own stays true.
        {Answer::CheckResult(256), {1, ""}},
        {Answer::CheckResult(-1), {1, ""}},
        {Answer::Language(7), {7, ""}},
        {Answer::Language(255), {255, ""}},
        {Answer::Language(0x3FF), {partner::kStatusOnOutput, "1023"}},
        {Answer::Compatible(), {0, ""}},
        {Answer::NotCompatible(1), {1, ""}},
        {Answer::NotCompatible(0x1A), {0x1A, ""}},
        {Answer::NotCompatible(255), {255, ""}},
        {Answer::NotCompatible(256), {partner::kStatusOnOutput, "256"}},
        {Answer::NotCompatible(0x1000), {partner::kStatusOnOutput, "4096"}},
        {Answer::NotCompatible(0xFFFFFFFFu), {partner::kStatusOnOutput, "4294967295"}},
        // "Not compatible" without reason bits must not read as "compatible".
        {Answer::NotCompatible(0), {partner::kStatusNoReason, ""}},
        {Answer::Missing(), {partner::kStatusLibraryMissing, ""}},
    };
    for (const auto& [answer, expected] : cases) {
        const ExitStatus status = partner::ToExitStatus(answer);
        EXPECT_EQ(status, expected) << static_cast<int>(answer.kind) << " " << answer.value << " -> "
                                    << status.status << " '" << status.output << "'";
    }
}

}  // namespace
