/*
 * Turns a firmware file into a checked list of S-records. LoadImageFile reads the file with
 * ReadWholeFile, then hands the bytes to Parse. Parse splits them into records, straight from the
 * bytes for pure ASCII and otherwise after DecodeText. It then runs CheckRecord on each record in
 * turn. m_records and m_lines are parallel vectors that Split fills together, so index i of one
 * matches index i of the other. Any failure clears both, and LoadImageFile turns the problem into
 * a refusal message.
 */
#include "bootloader/FirmwareImage.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length is passed instead of taken from the mark because the UTF-32 marks contain zero bytes,
// which a C-string comparison would stop at.
bool StartsWith(const std::string& bytes, const char* mark, std::size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Makes two passes: the first, with no buffer, only asks how many wide characters the conversion
// needs. The second converts into a buffer one larger than that. Empty input succeeds with empty
// text.
bool Convert(const wxMBConv& conv, const char* data, std::size_t length, wxString& text)
{
    text.clear();
    if (length == 0)
        return true;
    const std::size_t needed = conv.ToWChar(nullptr, 0, data, length);
    if (needed == wxCONV_FAILED)
        return false;
    std::vector<wchar_t> buffer(needed + 1);
    if (conv.ToWChar(buffer.data(), buffer.size(), data, length) == wxCONV_FAILED)
        return false;
    text.assign(buffer.data(), needed);
    return true;
}

// The value of a hexadecimal digit (either case), or -1.
int HexValue(wchar_t v)
{
    if (v >= '0' && v <= '9')
        return static_cast<int>(v - '0');
    if (v >= 'A' && v <= 'F')
        return static_cast<int>(v - 'A' + 10);
    if (v >= 'a' && v <= 'f')
        return static_cast<int>(v - 'a' + 10);
    return -1;
}

// These two overloads let the Split template build a record from either raw ASCII bytes or already
// decoded wide characters.
wxString RecordText(const char* ascii, std::size_t length)
{
    return wxString::FromAscii(ascii, length);
}

wxString RecordText(const wchar_t* chars, std::size_t length)
{
    return wxString(chars, length);
}

} // namespace

// The checks run in a fixed order, and the first one that fails decides the reported problem. For
// example, "S1G" is NotHex rather than OddDigits, and "S1" is NoByteCount. "S10300FC00" passes:
// 03+00+FC+00 = 0xFF, and the count 3 equals the four bytes minus the count byte.
FirmwareImage::Problem FirmwareImage::CheckRecord(const wxString& text)
{
    const std::wstring record = text.ToStdWstring();
    if (record.empty() || record[0] != L'S')
        return Problem::NoLeadingS;
    if (record.length() < 2 || record[1] < L'0' || record[1] > L'9')
        return Problem::NoTypeDigit;
    // Counts every character after the type, and all of them must be hex before parity is looked
    // at.
    const std::size_t digits = record.length() - 2;
    for (std::size_t i = 2; i < record.length(); ++i)
        if (HexValue(record[i]) < 0)
            return Problem::NotHex;
    if (digits % 2 != 0)
        return Problem::OddDigits;
    if (digits == 0)
        return Problem::NoByteCount;
    const std::size_t bytes = digits / 2;
    unsigned sum = 0;
    unsigned count = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        // HexValue cannot return -1 here, because the loop above has already refused any non-hex
        // character.
        const unsigned byte = static_cast<unsigned>(HexValue(record[2 + 2 * i]) * 16 + HexValue(record[3 + 2 * i]));
        if (i == 0)
            count = byte;
        sum += byte;
    }
    // bytes is at least 1 at this point, since digits is even and nonzero, so bytes - 1 cannot
    // wrap.
    if (count > bytes - 1)
        return Problem::CountTooLarge;
    if (count < bytes - 1)
        return Problem::CountTooSmall;
    // The sum takes in the count and the checksum byte itself; only its low byte is compared.
    if ((sum & 0xFF) != 0xFF)
        return Problem::BadChecksum;
    return Problem::None;
}

// Only the per-line problems produce text, each with the stored line number; the file-wide
// problems fall through to an empty string.
wxString FirmwareImage::Check::RecordFault() const
{
    switch (problem) {
    case Problem::NoLeadingS:
        return wxString::Format(_("Line %u does not begin with \"S\"."), line);
    case Problem::NoTypeDigit:
        return wxString::Format(_("Line %u: \"S\" is not followed by a record type digit (0-9)."), line);
    case Problem::NotHex:
        return wxString::Format(_("Line %u holds a character that is not a hexadecimal digit."), line);
    case Problem::OddDigits:
        return wxString::Format(_("Line %u holds an odd number of hexadecimal digits."), line);
    case Problem::NoByteCount:
        return wxString::Format(_("Line %u holds no byte count."), line);
    case Problem::CountTooLarge:
        return wxString::Format(_("Line %u: the byte count is larger than the bytes that follow it."), line);
    case Problem::CountTooSmall:
        return wxString::Format(_("Line %u: the byte count is smaller than the bytes that follow it."), line);
    case Problem::BadChecksum:
        return wxString::Format(_("Line %u: the checksum is wrong."), line);
    case Problem::None:
    case Problem::NotText:
    case Problem::NoRecords:
        break;
    }
    return wxString();
}

bool FirmwareImage::DecodeText(const std::string& bytes, wxString& text)
{
    // UTF-32 LE must be tested before UTF-16 LE, whose mark is its beginning.
    struct Mark { const char* bytes; std::size_t length; const wxMBConv& conv; };
    // The converters are static so that they are built once, and the Mark table holds references
    // to them.
    static const wxMBConvUTF32LE utf32le;
    static const wxMBConvUTF32BE utf32be;
    static const wxMBConvUTF16LE utf16le;
    static const wxMBConvUTF16BE utf16be;
    static const wxMBConvStrictUTF8 utf8;
    const Mark marks[] = {
        {"\xEF\xBB\xBF", 3, utf8},
        {"\xFF\xFE\x00\x00", 4, utf32le},
        {"\x00\x00\xFE\xFF", 4, utf32be},
        {"\xFF\xFE", 2, utf16le},
        {"\xFE\xFF", 2, utf16be},
    };
    for (const Mark& mark : marks) {
        if (StartsWith(bytes, mark.bytes, mark.length))
            return Convert(mark.conv, bytes.data() + mark.length, bytes.size() - mark.length, text);
    }
    // With no mark, strict UTF-8 is used, which refuses invalid sequences instead of replacing
    // them, so such a file is reported as NotText.
    return Convert(utf8, bytes.data(), bytes.size(), text);
}

void FirmwareImage::Clear()
{
    m_records.clear();
    m_lines.clear();
}

template <typename Char>
void FirmwareImage::Split(const Char* chars, std::size_t length)
{
    Clear();
    unsigned line = 1;
    const std::basic_string_view<Char> text(chars, length);
    // The vectors are reserved from the number of LF characters. Files that use other line ends
    // still work, because push_back grows the vectors as needed.
    const std::size_t lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), Char('\n')));
    m_records.reserve(lineEnds + 1);
    m_lines.reserve(lineEnds + 1);
    // Each line is taken whole: growing a record character by character was most of
    // the time an image took to load.
    std::size_t start = 0;
    // The loop runs one step past the end and treats that position as a line end, so a last line
    // with no line end is still kept.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const Char c = end ? '\n' : text[i];
        if (c != '\r' && c != '\n')
            continue;
        if (i > start) {
            m_records.push_back(RecordText(text.data() + start, i - start));
            m_lines.push_back(line);
        }
        if (end)
            break;
        // CR LF is one line end; a lone CR or LF is one too.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++line;
        // After a CR LF pair, i already points at the LF, so the next line starts just past it.
        start = i + 1;
    }
}

FirmwareImage::Check FirmwareImage::Parse(const std::string& bytes, FirmwareImage& image)
{
    image.Clear();
    Check check;
    // Plain ASCII, the usual image, is split straight from the file's bytes: decoding
    // it whole first would build the text once more, which costs more than the split.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        // Every byte is below 0x80 here, so the char overload converts it as ASCII without any
        // decoding step.
        image.Split(bytes.data(), bytes.size());
    } else {
        wxString text;
        if (!DecodeText(bytes, text)) {
            check.problem = Problem::NotText;
            return check;
        }
        // wc_str with the length passes the decoded text to the wchar_t overload of Split.
        image.Split(text.wc_str(), text.length());
    }
    // Stops at the first bad record; its file line comes from the parallel m_lines entry, and the
    // image is emptied before returning.
    for (std::size_t i = 0; i < image.m_records.size(); ++i) {
        check.problem = CheckRecord(image.m_records[i]);
        if (!check.Ok()) {
            check.line = image.m_lines[i];
            image.Clear();
            return check;
        }
    }
    // NoRecords is reached only when no record failed, which means the split produced nothing.
    if (image.m_records.empty())
        check.problem = Problem::NoRecords;
    return check;
}

// Every early return closes the descriptor and leaves bytes empty, and error is set on each
// failure path.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString& error)
{
    bytes.clear();
    // Non-blocking, so that a FIFO without a writer (or a device) cannot hold the
    // window in open(); such files are refused below anyway.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = wxSysErrorMsgStr(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = wxSysErrorMsgStr(errno);
        ::close(fd);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = _("It is a folder.");
        ::close(fd);
        return false;
    }
    // Refuses FIFOs, devices and sockets, so the non-blocking open never leads to a read that
    // could wait.
    if (!S_ISREG(info.st_mode)) {
        error = _("It is not a regular file.");
        ::close(fd);
        return false;
    }
    // The message is formatted once because it serves two cases: the size reported by fstat, and a
    // file that grows while it is being read.
    const wxString tooLarge = wxString::Format(_("It is larger than %u MiB; a firmware image is far smaller."),
                                               unsigned(kMaxImageFileBytes / (1024 * 1024)));
    if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes) {
        error = tooLarge;
        ::close(fd);
        return false;
    }
    // The reservation follows the fstat size. The loop below does not rely on it and keeps reading
    // until end of file.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > kMaxImageFileBytes) { // it grew while being read
                error = tooLarge;
                bytes.clear();
                ::close(fd);
                return false;
            }
            continue;
        }
        // A read cut short by a signal is retried instead of treated as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = wxSysErrorMsgStr(errno); // a device or file system that failed
            bytes.clear();
            ::close(fd);
            return false;
        }
        // A read of zero bytes is end of file.
        break;
    }
    ::close(fd);
    return true;
}

bool LoadImageFile(const wxString& path, FirmwareImage& image, ImageFileRefusal& refusal)
{
    // Both outputs are reset first, so a failed call never leaves an earlier image or refusal
    // behind.
    image = FirmwareImage();
    refusal = ImageFileRefusal();
    std::string bytes;
    wxString readError;
    if (!ReadWholeFile(path, bytes, readError)) {
        refusal.message = wxString::Format(_("The firmware file %s cannot be read."), path);
        refusal.reason = readError;
        return false;
    }
    const FirmwareImage::Check check = FirmwareImage::Parse(bytes, image);
    switch (check.problem) {
    case FirmwareImage::Problem::None:
        return true;
    case FirmwareImage::Problem::NotText:
        refusal.message = wxString::Format(_("The firmware file %s is not a text file."), path);
        break;
    case FirmwareImage::Problem::NoRecords:
        refusal.message = wxString::Format(_("The firmware file %s holds no records."), path);
        break;
    case FirmwareImage::Problem::NoLeadingS:
    case FirmwareImage::Problem::NoTypeDigit:
    case FirmwareImage::Problem::NotHex:
    case FirmwareImage::Problem::OddDigits:
    case FirmwareImage::Problem::NoByteCount:
    case FirmwareImage::Problem::CountTooLarge:
    case FirmwareImage::Problem::CountTooSmall:
    case FirmwareImage::Problem::BadChecksum:
        // All record-level problems share one headline, and RecordFault supplies the line and the
        // cause as the reason.
        refusal.message = _("Invalid format!");
        refusal.reason = check.RecordFault();
        break;
    }
    return false;
}
