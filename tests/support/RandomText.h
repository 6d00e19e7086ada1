// A random text of at most maxLength characters drawn from alphabet, for round-trip tests.
#pragma once

#include <random>
#include <string>
#include <string_view>

inline std::string RandomText(std::mt19937& random, std::string_view alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += alphabet[pick(random)];
    return text;
}
