// The firmware image: the records of a ".mhx" file (Motorola S-records), in file order.
//
// Parse takes the file's bytes, decodes them (UTF-8, or as a byte-order mark of
// UTF-8, UTF-16 or UTF-32 says), splits the text at runs of CR and LF, and checks
// every record before anything is sent, since the boot loader erases the firmware
// before it sees the first record and a damaged image would leave the terminal
// without one: an upper-case "S", a type digit 0-9, then only hexadecimal digits
// (either case), an even number of them; the first byte (the byte count) must equal
// the number of bytes after it, and the last byte (the checksum) must make the
// bytes from the count on add up to 0xFF (modulo 256). Records that pass go on
// exactly as they stand. The first refused line is reported with its line number in
// the file and the reason, and an image without records is refused as well.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FirmwareImage
{
public:
    enum class Problem
    {
        None,
        NotText,        // the bytes are not valid in the encoding they declare
        NoLeadingS,     // a line does not begin with "S"
        NoTypeDigit,    // "S" is not followed by a digit 0-9
        NotHex,         // a character after the type is no hexadecimal digit
        OddDigits,      // an odd number of hexadecimal digits after the type
        NoByteCount,    // nothing after the type
        CountTooLarge,  // the byte count is larger than the bytes that follow it
        CountTooSmall,  // the byte count is smaller than the bytes that follow it
        BadChecksum,    // the checksum does not match the record's bytes
        NoRecords,      // no line at all (an empty file, or only line ends)
    };

    struct Check
    {
        Problem problem = Problem::None;
        unsigned line = 0; // line number in the file (from 1) of the refused line
        bool Ok() const { return problem == Problem::None; }
        // A refused record: what is wrong with which line, translated. Empty for the
        // problems of the whole file (NotText, NoRecords) and for None.
        wxString RecordFault() const;
    };

    // Reads an image from the file's bytes. On any problem the image is left empty.
    static Check Parse(const std::string& bytes, FirmwareImage& image);

    // Decodes the bytes: a byte-order mark decides the encoding (and is dropped),
    // otherwise UTF-8. False when the bytes are not valid in that encoding.
    static bool DecodeText(const std::string& bytes, wxString& text);
    // The S-record check of one line (Problem::None when it passes).
    static Problem CheckRecord(const wxString& record);

    const std::vector<wxString>& Records() const { return m_records; }
    std::size_t Count() const { return m_records.size(); }
    // Line number in the file (from 1) of the record at index.
    unsigned LineOf(std::size_t index) const { return m_lines[index]; }

private:
    // Splits the text into records at its line ends (CR, LF or CR LF); empty lines
    // give no record.
    template <typename Char>
    void Split(const Char* chars, std::size_t length);
    void Clear();

    std::vector<wxString> m_records;
    std::vector<unsigned> m_lines;
};

// The largest image file read. A firmware image is a small fraction of this; a
// larger file is not read at all.
inline constexpr std::uint64_t kMaxImageFileBytes = 64u * 1024u * 1024u;

// Reads a whole regular file of at most kMaxImageFileBytes without ever blocking on
// it (a FIFO or a device is refused). On failure, error holds the reason.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString& error);

// Why an image file is refused, in the technician's words: what is wrong with which
// file, and the reason in detail where there is one.
struct ImageFileRefusal
{
    wxString message;
    wxString reason; // empty when the message says it all
};

// Reads the image file at path (ReadWholeFile) and checks it (FirmwareImage::Parse).
// False, with the refusal filled in and the image left empty, when it cannot be used.
bool LoadImageFile(const wxString& path, FirmwareImage& image, ImageFileRefusal& refusal);
