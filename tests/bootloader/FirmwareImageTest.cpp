// The image reader: decoding, the split at line ends, and the check before sending.
#include "bootloader/FirmwareImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Problem = FirmwareImage::Problem;

std::string Utf16Le(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string Utf16Be(const std::u16string& text)
{
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

std::string Utf32Le(const std::u32string& text)
{
    std::string bytes("\xFF\xFE\x00\x00", 4);
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((c >> shift) & 0xFF));
    return bytes;
}

struct Case
{
    const char* name;
    std::string bytes;
    Problem problem;
    unsigned line;                       // of the refused line
    std::vector<std::string> records;    // as UTF-8, when accepted
    std::vector<unsigned> lines;         // file line of each record
};

} // namespace

TEST(FirmwareImageTest, ReadsSplitsAndChecksRecords)
{
    const Case cases[] = {
        {"CR LF", "S00600004844521B\r\nS1130000285F245F\r\nS9030000FC\r\n", Problem::None, 0,
         {"S00600004844521B", "S1130000285F245F", "S9030000FC"}, {1, 2, 3}},
        {"LF alone", "S0a\nS1b\nS9c\n", Problem::None, 0, {"S0a", "S1b", "S9c"}, {1, 2, 3}},
        {"CR alone", "S0a\rS1b\rS9c\r", Problem::None, 0, {"S0a", "S1b", "S9c"}, {1, 2, 3}},
        {"no line end after the last record", "S0a\r\nS9c", Problem::None, 0, {"S0a", "S9c"}, {1, 2}},
        {"blank lines skipped", "\r\nS0a\r\n\r\n\nS1b\n\r\n", Problem::None, 0, {"S0a", "S1b"}, {2, 5}},
        {"trailing spaces kept", "S1ab  \nS9 c \t\n", Problem::None, 0, {"S1ab  ", "S9 c \t"}, {1, 2}},
        {"leading space", "S0a\n S1b\n", Problem::NoLeadingS, 2, {}, {}},
        {"leading tab", "\tS1b\n", Problem::NoLeadingS, 1, {}, {}},
        {"lower-case s", "S0a\r\ns1b\r\nS9c\r\n", Problem::NoLeadingS, 2, {}, {}},
        {"garbage on the last line", "S0a\r\nS1b\r\n\r\n:1000\r\n", Problem::NoLeadingS, 4, {}, {}},
        {"first bad line reported", "S0a\nxx\nyy\n", Problem::NoLeadingS, 2, {}, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFS0a\r\nS9c\r\n", Problem::None, 0, {"S0a", "S9c"}, {1, 2}},
        {"UTF-16 LE byte-order mark", Utf16Le(u"S0a\r\nS9c\r\n"), Problem::None, 0, {"S0a", "S9c"}, {1, 2}},
        {"UTF-16 BE byte-order mark", Utf16Be(u"S0a\nS9c"), Problem::None, 0, {"S0a", "S9c"}, {1, 2}},
        {"UTF-32 LE byte-order mark", Utf32Le(U"S0a\rS9c\r"), Problem::None, 0, {"S0a", "S9c"}, {1, 2}},
        {"UTF-16 with a bad line", Utf16Le(u"S0a\r\n?\r\n"), Problem::NoLeadingS, 2, {}, {}},
        {"record in ISO-8859-1 range", "S1\xC3\xA9\n", Problem::None, 0, {"S1\xC3\xA9"}, {1}},
        {"character the line cannot carry", "S0a\nS1\xE2\x82\xAC\n", Problem::NotSendable, 2, {}, {}},
        {"not valid UTF-8", "S0a\nS1\xE9\n", Problem::NotText, 0, {}, {}},
        {"odd UTF-16 length", Utf16Le(u"S0a") + "x", Problem::NotText, 0, {}, {}},
        {"empty file", "", Problem::NoRecords, 0, {}, {}},
        {"only line ends", "\r\n\n\r", Problem::NoRecords, 0, {}, {}},
        {"only a byte-order mark", "\xEF\xBB\xBF", Problem::NoRecords, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareImage image;
        const FirmwareImage::Check check = FirmwareImage::Parse(c.bytes, image);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(check.line, c.line);
        ASSERT_EQ(image.Count(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(image.Records()[i], wxString::FromUTF8(c.records[i]));
            EXPECT_EQ(image.LineOf(i), c.lines[i]);
        }
    }
}

TEST(FirmwareImageTest, ReadWholeFileReturnsBytesOrTheReason)
{
    ScopedWorkDir dir;
    const std::string bytes("S0a\r\n\0\xFF", 7);
    WriteFileText(dir.File("image.mhx"), bytes);
    std::string read;
    wxString error;
    EXPECT_TRUE(ReadWholeFile(dir.File("image.mhx"), read, error));
    EXPECT_EQ(read, bytes);

    EXPECT_FALSE(ReadWholeFile(dir.File("missing.mhx"), read, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(read.empty());
    error.clear();
    EXPECT_FALSE(ReadWholeFile(dir.Path(), read, error)); // a folder
    EXPECT_FALSE(error.empty());
}
