// Which starts of a file read as Orvane text records are taken for another tool's format.
#include "formats/FileStart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kor::formats::LineShape;

// One file start, whether signOfOtherFormat should report a sign of another format, and which line
// shape that sign should name.
struct StartCase {
    const char* name;
    std::string text;
    bool warned;
    LineShape likely;
};

TEST(FileStart, LooksAlikeOfOtherFormatsAreToldAndOrvaneLayoutsAreNot) {
    // A full record is 13 numbers. The KITTI case is this record without its leading 0, so it is
    // 12 numbers, while TUM lines have 8 and EuRoC lines start with integer nanoseconds and use
    // commas.
    const std::string record = "0 1 0 0 1 0 1 0 2 0 0 1 3";
    const StartCase cases[] = {
        {"TUM", "1.5 1 2 3 0 0 0 1\n1.6 1 2 3 0 0 0 1\n", true, LineShape::Tum},
        {"TUM after a comment", "# timestamp tx ty tz qx qy qz qw\r\n1.5 1 2 3 0 0 0 1\r\n", true,
         LineShape::Tum},
        {"KITTI, one line, no line end", "1 0 0 1 0 1 0 2 0 0 1 3", true, LineShape::Kitti},
        {"EuRoC after its header",
         "\xEF\xBB\xBF#timestamp,p_x,p_y,p_z,q_w,q_x,q_y,q_z\n1403636579758555392,1,2,3,1,0,0,0\n",
         true, LineShape::Euroc},
        {"EuRoC without a header", "1403636579758555392, 1, 2, 3, 1, 0, 0, 0, 0.1\n", true,
         LineShape::Euroc},
        {"other columns", "time,x,y\n", true, LineShape::Other},
        {"only comments", "# nothing here\n", true, LineShape::Other},
        {"Orvane records", "\n" + record + "\n" + record + "\n", false, LineShape::Other},
        {"a record over two lines of 8 and 5",
         "0 1 0 0 1 0 1 0\n2 0 0 1 3\n0.1 1 0 0 1 0 1 0\n2 0 0 1 3\n", false, LineShape::Other},
        {"a record over lines of 4", "0 1 0 0\n1 0 1 0\n2 0 0 1\n3\n", false, LineShape::Other},
        {"empty", "", false, LineShape::Other},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing true says the text ends where the file does, so a last line without a line end,
        // as in the KITTI case, is still judged.
        const auto sign =
            Kor::formats::signOfOtherFormat(Kor::formats::readFileStart(c.text, true));
        ASSERT_EQ(sign.has_value(), c.warned);
        if (sign) {
            EXPECT_EQ(sign->likely, c.likely);
        }
    }
    // A line cut off where the bytes looked at end is not judged.
    EXPECT_FALSE(Kor::formats::signOfOtherFormat(
        Kor::formats::readFileStart(record + "\n0 1 0 0 1 0 1 0", false)));
}

TEST(FileStart, TheAdviceNamesTheFormatAndACommandThatWorksAsTyped) {
    // The advice quotes both paths for the platform's shell and names the output after the input's
    // stem with "-orvane.txt", as in "rec/my walk.tum" to "rec/my walk-orvane.txt".
    const auto tum =
        Kor::formats::signOfOtherFormat(Kor::formats::readFileStart("1.5 1 2 3 0 0 0 1\n", true));
    ASSERT_TRUE(tum);
    // Quoted for the shell that runs it: cmd or PowerShell on Windows.
#ifdef _WIN32
    const std::string words = R"("rec/my walk.tum" "rec/my walk-orvane.txt")";
#else
    const std::string words = "'rec/my walk.tum' 'rec/my walk-orvane.txt'";
#endif
    EXPECT_EQ(
        Kor::formats::conversionAdvice(*tum, "rec/my walk.tum"),
        "it looks like a TUM trajectory: convert it with: orvane-convert --from tum " + words);
    // With no shape known, the advice lists all three formats, and paths without blanks stay
    // unquoted.
    EXPECT_EQ(Kor::formats::conversionAdvice({"holds commas", LineShape::Other}, "a.csv"),
              "if it is a TUM, KITTI or EuRoC trajectory, convert it with: orvane-convert --from "
              "tum|kitti|euroc a.csv a-orvane.txt");
}

}  // namespace
