// Lines across chunk boundaries, line ends, lines too long to hold and read errors.
#include "formats/LineReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using Kor::formats::LineReader;

// One line as the reader gave it, with whether it was cut to the capacity.
struct Line {
    std::string text;
    bool cutShort;
    bool operator==(const Line&) const = default;
};

// Reads every line from memory with the given capacity, checking that lineNumber counts 1, 2, 3 …
// in step with the lines and that no read error is left.
std::vector<Line> linesOf(const std::string& bytes, std::size_t capacity) {
    LineReader reader(Kor::formats::readFromMemory(bytes), capacity);
    std::vector<Line> lines;
    std::string_view line;
    while (reader.next(line)) {
        lines.push_back({std::string(line), reader.cutShort()});
        EXPECT_EQ(reader.lineNumber(), lines.size());
    }
    EXPECT_EQ(reader.readError(), 0);
    return lines;
}

TEST(LineReader, GivesTheSameLinesWhereverTheChunksEnd) {
    // The byte order mark is dropped, "\r\n" and "\n" both end a line, "\n\r\n" yields two empty
    // lines, and the last line counts without a line end.
    const std::string bytes =
        "\xEF\xBB\xBF"
        "first\r\nsecond\n\n\r\nfourth has more words\nlast";
    const std::vector<Line> expected = {{"first", false},
                                        {"second", false},
                                        {"", false},
                                        {"", false},
                                        {"fourth has more words", false},
                                        {"last", false}};
    // The longest line has 21 bytes, so no capacity here cuts one, while the chunk boundaries fall
    // at every offset.
    for (std::size_t capacity = 22; capacity <= 64; ++capacity) {
        EXPECT_EQ(linesOf(bytes, capacity), expected) << "capacity " << capacity;
    }
}

TEST(LineReader, KeepsLinesOfTheCapacityWholeAndCutsLongerOnesSkippingTheirRest) {
    // With capacity 10, the 25 x's come back as 10 and cut, with the rest and its "\r" skipped.
    // The 10 w's before "\r\n" fit whole, so the "\r" does not count against the capacity, while
    // the 11 v's are cut. The final 10 y's without a line end are whole.
    const std::string bytes = "short\n" + std::string(25, 'x') + "\r\nafter\n" +
                              std::string(10, 'w') + "\r\n" + std::string(11, 'v') + "\n" +
                              std::string(10, 'y');
    const std::vector<Line> expected = {{"short", false},
                                        {std::string(10, 'x'), true},
                                        {"after", false},
                                        {std::string(10, 'w'), false},
                                        {std::string(10, 'v'), true},
                                        {std::string(10, 'y'), false}};
    EXPECT_EQ(linesOf(bytes, 10), expected);
}

// "a\n" is one line, not one line and an empty one.
TEST(LineReader, EmptyDataHasNoLinesAndAFinalLineEndAddsNone) {
    EXPECT_TRUE(linesOf("", 8).empty());
    EXPECT_EQ(linesOf("a\n", 8).size(), 1u);
}

// The read function fills the buffer and returns the byte count, or -1 with errno set; the first
// call delivers "one\ntw" and the second fails with EIO.
TEST(LineReader, StopsAtAReadErrorAndTellsIt) {
    int calls = 0;
    LineReader reader(
        [&calls](char* into, std::size_t) -> long {
            if (++calls == 1) {
                std::string_view("one\ntw").copy(into, 6);
                return 6;
            }
            errno = EIO;
            return -1;
        },
        16);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(reader.next(line));  // the cut line before the error is not a line
    EXPECT_EQ(reader.readError(), EIO);
    EXPECT_FALSE(reader.next(line));
    // After the error the reader does not call the read function again.
    EXPECT_EQ(calls, 2);
}

}  // namespace
