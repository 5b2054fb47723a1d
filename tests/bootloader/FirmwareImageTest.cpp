// The image reader: decoding, the split at line ends, and the check before sending.
#include "bootloader/FirmwareImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Problem = FirmwareImage::Problem;

// Prepends the bytes FF FE and then writes each UTF-16 code unit low byte first, so 'S' (0x53)
// becomes 53 00. Only single code units are written, which is all the ASCII test text needs.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Prepends FE FF and writes each code unit high byte first, so 'S' becomes 00 53. This is the
// mirror of Utf16Le.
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
    // The four-byte mark is built with an explicit length because it holds zero bytes, and a plain
    // C-string constructor would stop at the first of them.
    std::string bytes("\xFF\xFE\x00\x00", 4);
    // Each character takes four bytes, lowest first, so 'S' becomes 53 00 00 00.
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
    // Stays 0 when the file is accepted, and also for problems that belong to no single line, such
    // as NotText and NoRecords.
    unsigned line;                       // of the refused line
    std::vector<std::string> records;    // as UTF-8, when accepted
    // Counts blank lines too, so these numbers are the lines as an editor would show them, not
    // record indexes.
    std::vector<unsigned> lines;         // file line of each record
};

} // namespace

TEST(FirmwareImageTest, ReadsSplitsAndChecksRecords)
{
    // A header, a data record and an end record, each with its checksum right.
    const std::string h = "S00600004844521B", d = "S1060010ABCDEF82", e = "S9030000FC";
    const Case cases[] = {
        {"CR LF", h + "\r\n" + d + "\r\n" + e + "\r\n", Problem::None, 0, {h, d, e}, {1, 2, 3}},
        {"LF alone", h + "\n" + d + "\n" + e + "\n", Problem::None, 0, {h, d, e}, {1, 2, 3}},
        {"CR alone", h + "\r" + d + "\r" + e + "\r", Problem::None, 0, {h, d, e}, {1, 2, 3}},
        {"no line end after the last record", h + "\r\n" + e, Problem::None, 0, {h, e}, {1, 2}},
        {"blank lines skipped", "\r\n" + h + "\r\n\r\n\n" + d + "\n\r\n", Problem::None, 0, {h, d}, {2, 5}},
        {"lower-case hexadecimal kept as it is", "S1060010abcdef82\n", Problem::None, 0, {"S1060010abcdef82"}, {1}},
        {"trailing space", h + " \n", Problem::NotHex, 1, {}, {}},
        {"leading space", h + "\n " + d + "\n", Problem::NoLeadingS, 2, {}, {}},
        {"leading tab", "\t" + d + "\n", Problem::NoLeadingS, 1, {}, {}},
        {"lower-case s", h + "\r\ns" + d.substr(1) + "\r\n" + e + "\r\n", Problem::NoLeadingS, 2, {}, {}},
        {"garbage on the last line", h + "\r\n" + d + "\r\n\r\n:1000\r\n", Problem::NoLeadingS, 4, {}, {}},
        {"first bad line reported", h + "\nxx\nS1\n", Problem::NoLeadingS, 2, {}, {}},
        {"S alone", "S\n", Problem::NoTypeDigit, 1, {}, {}},
        {"type digit only", "S1\n", Problem::NoByteCount, 1, {}, {}},
        {"byte count 0: no checksum", "S100\n", Problem::BadChecksum, 1, {}, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + h + "\r\n" + e + "\r\n", Problem::None, 0, {h, e}, {1, 2}},
        {"UTF-16 LE byte-order mark", Utf16Le(u"S00600004844521B\r\nS9030000FC\r\n"), Problem::None, 0, {h, e}, {1, 2}},
        {"UTF-16 BE byte-order mark", Utf16Be(u"S00600004844521B\nS9030000FC"), Problem::None, 0, {h, e}, {1, 2}},
        {"UTF-32 LE byte-order mark", Utf32Le(U"S00600004844521B\rS9030000FC\r"), Problem::None, 0, {h, e}, {1, 2}},
        {"UTF-16 with a bad line", Utf16Le(u"S00600004844521B\r\n?\r\n"), Problem::NoLeadingS, 2, {}, {}},
        {"character the line cannot carry", h + "\nS1\xE2\x82\xAC\n", Problem::NotHex, 2, {}, {}},
        {"not valid UTF-8", h + "\nS1\xE9\n", Problem::NotText, 0, {}, {}},
        {"odd UTF-16 length", Utf16Le(u"S9030000FC") + "x", Problem::NotText, 0, {}, {}},
        {"empty file", "", Problem::NoRecords, 0, {}, {}},
        {"only line ends", "\r\n\n\r", Problem::NoRecords, 0, {}, {}},
        {"only a byte-order mark", "\xEF\xBB\xBF", Problem::NoRecords, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name, since the same assertions run for every entry.
        SCOPED_TRACE(c.name);
        FirmwareImage image;
        const FirmwareImage::Check check = FirmwareImage::Parse(c.bytes, image);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(check.line, c.line);
        // This is an ASSERT so that a wrong count stops before the loop indexes Records() beyond
        // its end.
        ASSERT_EQ(image.Count(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            // Records come back as decoded text, so the UTF-16 and UTF-32 files must give the same
            // records as the plain ones.
            EXPECT_EQ(image.Records()[i], wxString::FromUTF8(c.records[i]));
            EXPECT_EQ(image.LineOf(i), c.lines[i]);
        }
    }
}

TEST(FirmwareImageTest, ReadWholeFileReturnsBytesOrTheReason)
{
    ScopedWorkDir dir;
    // The length of 7 is given explicitly so the embedded zero byte stays part of the content.
    // Reading it back unchanged shows that ReadWholeFile returns raw bytes without decoding them.
    const std::string bytes("S0a\r\n\0\xFF", 7);
    WriteFileText(dir.File("image.mhx"), bytes);
    std::string read;
    wxString error;
    EXPECT_TRUE(ReadWholeFile(dir.File("image.mhx"), read, error));
    EXPECT_EQ(read, bytes);

    // `read` still holds the bytes from the first read, so the check at 371 shows that a failed
    // read also clears its output.
    EXPECT_FALSE(ReadWholeFile(dir.File("missing.mhx"), read, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(read.empty());
}

TEST(FirmwareImageTest, ReadWholeFileRefusesWhatIsNoImageWithoutReadingOrBlocking)
{
    ScopedWorkDir dir;
    // Sparse: several hundred megabytes that cost no disk; refused before a byte is read.
    const std::string huge = dir.File("huge.mhx");
    ASSERT_EQ(std::system(("truncate -s 300M " + huge).c_str()), 0);
    const std::string justTooLarge = dir.File("limit.mhx");
    // This file is one byte past the limit, so it pins the boundary that the 300M file only
    // exceeds by far.
    ASSERT_EQ(std::system(("truncate -s " + std::to_string(kMaxImageFileBytes + 1) + " " + justTooLarge).c_str()), 0);
    // A FIFO nobody writes to: opening it for reading would block a plain open().
    const std::string fifo = dir.File("fifo.mhx");
    // The FIFO has no writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        std::string path;
        wxString error;
    } cases[] = {
        {huge, "It is larger than 64 MiB; a firmware image is far smaller."},
        {justTooLarge, "It is larger than 64 MiB; a firmware image is far smaller."},
        {dir.Path(), "It is a folder."},
        {fifo, "It is not a regular file."},
        {"/dev/null", "It is not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string read = "stale";
        wxString error;
        EXPECT_FALSE(ReadWholeFile(c.path, read, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(read.empty());
    }
}

// What both front ends tell about an image file: the message names the file or the
// fault, the reason says what is wrong in detail where the message does not.
TEST(FirmwareImageTest, LoadImageFileTellsWhatIsWrongWithTheFile)
{
    ScopedWorkDir dir;
    // An empty message means the file must be accepted, and a null content means the file is never
    // written.
    const struct { const char* name; const char* content; const char* message; const char* reason; } cases[] = {
        {"good.mhx", "S00600004844521B\r\nS9030000FC\r\n", "", ""},
        {"missing.mhx", nullptr, "The firmware file %s cannot be read.", "No such file or directory"},
        {"binary.mhx", "S0\xFF\xFE\x80\n", "The firmware file %s is not a text file.", ""},
        {"blank.mhx", "\n\n", "The firmware file %s holds no records.", ""},
        {"bad.mhx", "S00600004844521B\nS9030000FD\n", "Invalid format!", "Line 2: the checksum is wrong."},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.content)
            WriteFileText(path, c.content);
        FirmwareImage image;
        ImageFileRefusal refusal;
        // LoadImageFile must succeed exactly when the case expects no message.
        EXPECT_EQ(LoadImageFile(path, image, refusal), !*c.message) << c.name;
        // Messages without "%s" ignore the path argument, as "Invalid format!" does.
        EXPECT_EQ(refusal.message, wxString::Format(c.message, path)) << c.name;
        EXPECT_TRUE(refusal.reason.StartsWith(c.reason)) << c.name << ": " << refusal.reason;
        EXPECT_EQ(refusal.reason.empty(), !*c.reason) << c.name;
        // Each good file holds two records, and any refusal must leave the image empty.
        EXPECT_EQ(image.Count(), *c.message ? 0u : 2u) << c.name;
    }
}
