#pragma once
// A command line from fuzzed bytes: words separated by NUL bytes, as argv holds them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneFuzz {

inline std::vector<std::string> commandWords(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back().push_back(static_cast<char>(data[i]));
        }
    }
    return words;
}

}  // namespace OrvaneFuzz
