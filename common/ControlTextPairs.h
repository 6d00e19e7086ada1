// The (control text key, translation key) pairs of the shared controls. At start-up the translation table
// sets each control key's text to the translated text; controls register English defaults under the same
// keys.
#pragma once

struct ControlTextPair {
    const char* controlKey;
    const char* translationKey;
};

inline constexpr int kControlTextPairCount = 131;
extern const ControlTextPair kControlTextPairs[kControlTextPairCount];
