#pragma once
// The words of a companion program's command line, whose options may come anywhere, also as
// --name=value: an option's name and the value given with it, or an operand. "--" ends the
// options; "-" and words that do not start with '-' are operands.

#include <optional>
#include <string>
#include <vector>

namespace Kor {

class OptionWords {
public:
    struct Word {
        std::string text;                  // as given
        std::string name;                  // an option's name, without "=value"
        std::optional<std::string> value;  // the value given after '='
        bool isOption = false;             // else an operand, `text`
    };

    explicit OptionWords(const std::vector<std::string>& arguments) : mArguments(arguments) {}

    // The next word; false at the end.
    bool Next(Word& word);
    // The value of the option `word`: the one given after '=', else the next word, which it
    // takes; none at the end.
    std::optional<std::string> ValueOf(const Word& word);

private:
    const std::vector<std::string>& mArguments;
    std::size_t mNext = 0;
    bool mOptionsEnded = false;
};

}  // namespace Kor
