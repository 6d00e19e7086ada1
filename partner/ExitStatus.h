// What a mode answers, and the exit status that carries the answer to the caller. Only the low 8 bits of an
// exit status reach a caller, so answers that do not fit in 0..255 get codes of their own
// (partner/README.md).
#pragma once

#include <cstdint>
#include <string>

namespace partner {

struct Answer {
    enum class Kind {
        Code,         // a fixed code of the mode: 0..3 of the default mode, 0/1 of the launches, 0 of "/test"
        CheckResult,  // the value a compatibility check returned ("/gt", "/gc")
        Language,     // a part of the language id ("/prilang", "/sublang")
        Compatible,   // a reason mode whose check said yes
        NotCompatible,  // a reason mode whose check said no, with the partner's reason
        Missing,        // a reason mode whose library or function is missing
    };
    Kind kind = Kind::Code;
    std::int64_t value = 0;

    static Answer Code(int code) { return {Kind::Code, code}; }
    static Answer CheckResult(int result) { return {Kind::CheckResult, result}; }
    static Answer Language(unsigned part) { return {Kind::Language, part}; }
    static Answer Compatible() { return {Kind::Compatible, 0}; }
    static Answer NotCompatible(std::uint32_t reason) { return {Kind::NotCompatible, reason}; }
    static Answer Missing() { return {Kind::Missing, 0}; }

    friend bool operator==(const Answer&, const Answer&) = default;
};

// Codes that stand for answers an exit status cannot carry.
inline constexpr int kStatusNoReason = 253;  // not compatible, and the partner gave no reason bits
inline constexpr int kStatusOnOutput = 254;  // the number is above 255: it is written on standard output
inline constexpr int kStatusLibraryMissing = 255;  // the library or its function is missing or refused

struct ExitStatus {
    int status = 0;
    std::string output;  // a line for standard output, empty for none
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

ExitStatus ToExitStatus(const Answer& answer);

}  // namespace partner
