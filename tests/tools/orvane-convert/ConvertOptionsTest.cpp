// The command line of orvane-convert.
#include "tools/orvane-convert/ConvertOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace OrvaneConvert;

// Options may come before, between or after the two paths, with the value after '=' or as the next
// argument. "0.05" is expected as significand 5 and exponent -2, that is 5 × 10^-2 seconds.
TEST(ConvertOptions, ReadsOptionsAroundThePathsInBothForms) {
    const ParsedOptions parsed = parseConvertOptions(
        {"in.csv", "--from=kitti", "--period", "0.05", "--time=absolute", "out.bin"});
    ASSERT_EQ(parsed.error, "");
    const ConvertOptions& o = parsed.options;
    EXPECT_EQ(o.conversion.format, InputFormat::Kitti);
    EXPECT_EQ(o.conversion.period.significand, 5u);
    EXPECT_EQ(o.conversion.period.exponent, -2);
    EXPECT_EQ(o.conversion.origin, TimeOrigin::Absolute);
    EXPECT_EQ(o.input, "in.csv");
    EXPECT_EQ(o.output, "out.bin");
    // Nothing but the output name asks for the binary form here, so its ".bin" ending is what
    // selects it.
    EXPECT_EQ(o.outputForm, Kor::PoseFormat::Binary);
}

TEST(ConvertOptions, DefaultsAndPathsThatLookLikeOptions) {
    // A lone "-" is a path, not an option. After "--" even "-out.txt" is taken as the output path.
    const ParsedOptions parsed = parseConvertOptions({"--from", "tum", "-", "--", "-out.txt"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.input, "-");
    EXPECT_EQ(parsed.options.output, "-out.txt");
    // With no --time, --period or output extension, the expected defaults are text output,
    // relative times and kDefaultPeriod.
    EXPECT_EQ(parsed.options.outputForm, Kor::PoseFormat::Text);
    EXPECT_EQ(parsed.options.conversion.origin, TimeOrigin::Relative);
    EXPECT_EQ(parsed.options.conversion.period.significand, kDefaultPeriod.significand);
    // An output of "-" is written as text.
    EXPECT_EQ(parseConvertOptions({"--from", "euroc", "a", "-"}).options.outputForm,
              Kor::PoseFormat::Text);
    EXPECT_EQ(parseConvertOptions({"--from", "euroc", "a", "b.DAT"}).options.outputForm,
              Kor::PoseFormat::Binary);
    // Format names in any letter case; an Orvane file keeps its times unless asked.
    const ConvertOptions orvane = parseConvertOptions({"--from", "Orvane", "a", "b"}).options;
    // The name is matched without regard to letter case, and "Orvane" input defaults to absolute
    // times while the other formats default to relative ones.
    EXPECT_EQ(orvane.conversion.format, InputFormat::Orvane);
    EXPECT_EQ(orvane.conversion.origin, TimeOrigin::Absolute);
    EXPECT_EQ(parseConvertOptions({"--from", "EuRoC", "a", "b"}).options.conversion.format,
              InputFormat::Euroc);
}

// Each case checks that the message names the faulty argument, or says what is missing, exactly as
// the user would read it.
TEST(ConvertOptions, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // The --period cases must each fail: zero, a negative value, a value too small for a double
    // (1e-400), one too large (1e400), and a number followed by text ("0.1s").
    const Case cases[] = {
        {{"a", "b"}, "--from is required: tum, kitti, euroc or orvane"},
        {{"--from", "csv", "a", "b"}, "--from takes tum, kitti, euroc or orvane, not 'csv'"},
        {{"a", "b", "--from"}, "--from needs a value"},
        {{"--from", "tum", "a"}, "give an input and an output file"},
        {{"--from", "tum", "a", "b", "c"}, "unexpected argument 'c'"},
        {{"--from", "tum", "--frobnicate", "a", "b"}, "unknown option '--frobnicate'"},
        {{"--from", "tum", "-x", "a", "b"}, "unknown option '-x'"},
        {{"--from", "tum", "--period", "0.1", "a", "b"},
         "--period applies to --from kitti only; the other formats have times"},
        {{"--from", "kitti", "--period", "0", "a", "b"},
         "--period takes a number of seconds above 0, not '0'"},
        {{"--from", "kitti", "--period=-1", "a", "b"},
         "--period takes a number of seconds above 0, not '-1'"},
        {{"--from", "kitti", "--period", "1e-400", "a", "b"},
         "--period takes a number of seconds above 0, not '1e-400'"},
        {{"--from", "kitti", "--period", "1e400", "a", "b"},
         "--period takes a number of seconds above 0, not '1e400'"},
        {{"--from", "kitti", "--period", "0.1s", "a", "b"},
         "--period takes a number of seconds above 0, not '0.1s'"},
        {{"--from", "tum", "--time", "local", "a", "b"},
         "--time takes relative or absolute, not 'local'"},
        {{"--from", "tum", "", "b"}, "a path may not be empty"},
        {{"--from", "tum", "a", "rec/b.dat"},
         "Orvane reads a .dat file as a spline trajectory: name the output .txt (text) or .bin "
         "(binary)"},
    };
    // Only the message is compared; a refused case is recognised by a non-empty error.
    for (const Case& c : cases) {
        EXPECT_EQ(parseConvertOptions(c.arguments).error, c.error);
    }
}

}  // namespace
