// Answers to exit statuses.
#include "partner/ExitStatus.h"

namespace partner {

namespace {

bool Fits(std::int64_t value) {
    return value >= 0 && value <= 255;
}

ExitStatus NumberOrOutput(std::int64_t value) {
    if (Fits(value))
        return {static_cast<int>(value), {}};
    return {kStatusOnOutput, std::to_string(value)};
}

}  // namespace

ExitStatus ToExitStatus(const Answer& answer) {
    switch (answer.kind) {
        case Answer::Kind::Code:
            return {static_cast<int>(answer.value & 0xFF), {}};
        case Answer::Kind::CheckResult:
            // Any value other than 0 means "compatible"; one that does not fit must not turn into 0.
            return {Fits(answer.value) ? static_cast<int>(answer.value) : 1, {}};
        case Answer::Kind::Language:
            return NumberOrOutput(answer.value);
        case Answer::Kind::Compatible:
            return {0, {}};
        case Answer::Kind::NotCompatible:
            if (answer.value == 0)
                return {kStatusNoReason, {}};
            return NumberOrOutput(answer.value);
        case Answer::Kind::Missing:
            return {kStatusLibraryMissing, {}};
    }
    return {kStatusLibraryMissing, {}};
}

}  // namespace partner
