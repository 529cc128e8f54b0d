/*
 * Walks the arguments once. mNext is shared with ValueOf(), which may take the word after an
 * option as its value, so Next() then skips that word.
 */
#include "PlatformLib/OptionWords.h"

namespace Kor {

bool OptionWords::Next(Word& word) {
    while (mNext < mArguments.size()) {
        const std::string& text = mArguments[mNext++];
        word = Word{text, text, std::nullopt, false};
        // After "--", and for "-", empty words or words without a leading '-', the word is an
        // operand whose name equals its text.
        if (mOptionsEnded || text == "-" || text.empty() || text[0] != '-') {
            return true;
        }
        if (text == "--") {
            mOptionsEnded = true;
            continue;
        }
        word.isOption = true;
        // Only words starting with "--" are split at the first '='. "--out=a=b" gives name "--out"
        // and value "a=b", while "-o=x" stays a whole name.
        if (const std::size_t equals = text.find('=');
            text.rfind("--", 0) == 0 && equals != std::string::npos) {
            word.value = text.substr(equals + 1);
            word.name.resize(equals);
        }
        return true;
    }
    return false;
}

std::optional<std::string> OptionWords::ValueOf(const Word& word) {
    if (word.value) {
        return word.value;
    }
    // Otherwise the next word is taken whatever it looks like, even "-" or "--".
    if (mNext == mArguments.size()) {
        return std::nullopt;
    }
    return mArguments[mNext++];
}

}  // namespace Kor
