#pragma once
// The command line that CreateProcessW hands a child, for the Windows files of the programs and
// the tests.

#include <string>
#include <vector>

namespace Kor {

// The UTF-8 words as one command line: a word with a blank or a quote (or an empty one) in
// quotes, a quote in it escaped by a backslash and the backslashes before a quote doubled, so
// that the child's C runtime and CommandLineToArgvW split it into the same words again.
std::wstring CommandLineOf(const std::vector<std::string>& words);

}  // namespace Kor
