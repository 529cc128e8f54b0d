/*
 * Joins UTF-8 words into one CreateProcessW command line, separated by single spaces and quoted
 * only when needed.
 */
#include "PlatformLib/CommandLineWindows.h"

#include "PlatformLib/WideText.h"

namespace Kor {

namespace {

std::wstring quoted(const std::wstring& word) {
    // A word is left bare only when it is non-empty and has no blank or quote.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return word;
    }
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are counted and written only once the next character is known. Before a
        // quote they are doubled plus one, so `a\"b` becomes `"a\\\"b"`. Before anything else they
        // stay as they are.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // Before the closing quote.
    out.append(2 * backslashes, L'\\');
    out.push_back(L'"');
    return out;
}

}  // namespace

std::wstring CommandLineOf(const std::vector<std::string>& words) {
    std::wstring line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line.push_back(L' ');
        }
        line += quoted(Utf8ToWide(word));
    }
    return line;
}

}  // namespace Kor
