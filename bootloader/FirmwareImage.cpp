#include "bootloader/FirmwareImage.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool StartsWith(const std::string& bytes, const char* mark, std::size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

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

} // namespace

bool FirmwareImage::DecodeText(const std::string& bytes, wxString& text)
{
    // UTF-32 LE must be tested before UTF-16 LE, whose mark is its beginning.
    struct Mark { const char* bytes; std::size_t length; const wxMBConv& conv; };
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
    return Convert(utf8, bytes.data(), bytes.size(), text);
}

void FirmwareImage::Clear()
{
    m_records.clear();
    m_lines.clear();
}

void FirmwareImage::Split(const wxString& text)
{
    Clear();
    unsigned line = 1;
    wxString current;
    const std::wstring wide = text.ToStdWstring();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        if (c != L'\r' && c != L'\n') {
            current += c;
            continue;
        }
        if (!current.empty()) {
            m_records.push_back(current);
            m_lines.push_back(line);
            current.clear();
        }
        // CR LF is one line end; a lone CR or LF is one too.
        if (c == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n')
            ++i;
        ++line;
    }
    if (!current.empty()) {
        m_records.push_back(current);
        m_lines.push_back(line);
    }
}

FirmwareImage::Check FirmwareImage::Parse(const std::string& bytes, FirmwareImage& image)
{
    image.Clear();
    Check check;
    wxString text;
    if (!DecodeText(bytes, text)) {
        check.problem = Problem::NotText;
        return check;
    }
    image.Split(text);
    for (std::size_t i = 0; i < image.m_records.size(); ++i) {
        const wxString& record = image.m_records[i];
        if (record[0] != 'S')
            check.problem = Problem::NoLeadingS;
        else if (std::any_of(record.begin(), record.end(), [](wxUniChar c) { return c.GetValue() > 0xFF; }))
            check.problem = Problem::NotSendable;
        if (!check.Ok()) {
            check.line = image.m_lines[i];
            image.Clear();
            return check;
        }
    }
    if (image.m_records.empty())
        check.problem = Problem::NoRecords;
    return check;
}

bool ReadWholeFile(const wxString& path, std::string& bytes, wxString& error)
{
    bytes.clear();
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = wxSysErrorMsgStr(errno);
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = wxSysErrorMsgStr(errno); // a folder, or a device that failed
            bytes.clear();
            ::close(fd);
            return false;
        }
        break;
    }
    ::close(fd);
    return true;
}
