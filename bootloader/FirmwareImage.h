// The firmware image: the records of a ".mhx" file (Motorola S-records), in file order.
//
// Parse takes the file's bytes, decodes them (UTF-8, or as a byte-order mark of
// UTF-8, UTF-16 or UTF-32 says), splits the text at runs of CR and LF, and checks the
// records before anything is sent: each must begin with an upper-case "S" and be
// sendable on the serial line (ISO-8859-1). Beyond that first letter the records are
// not interpreted; they are passed on untouched, spaces and all. The first refused
// line is reported with its line number in the file, and an image without records is
// refused as well.
#pragma once

#include <wx/string.h>

#include <cstddef>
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
        NotSendable,    // a line holds a character the serial line cannot carry
        NoRecords,      // no line at all (an empty file, or only line ends)
    };

    struct Check
    {
        Problem problem = Problem::None;
        unsigned line = 0; // line number in the file (from 1) of the refused line
        bool Ok() const { return problem == Problem::None; }
    };

    // Reads an image from the file's bytes. On any problem the image is left empty.
    static Check Parse(const std::string& bytes, FirmwareImage& image);

    // Decodes the bytes: a byte-order mark decides the encoding (and is dropped),
    // otherwise UTF-8. False when the bytes are not valid in that encoding.
    static bool DecodeText(const std::string& bytes, wxString& text);

    const std::vector<wxString>& Records() const { return m_records; }
    std::size_t Count() const { return m_records.size(); }
    // Line number in the file (from 1) of the record at index.
    unsigned LineOf(std::size_t index) const { return m_lines[index]; }

private:
    void Split(const wxString& text);
    void Clear();

    std::vector<wxString> m_records;
    std::vector<unsigned> m_lines;
};

// Reads a whole file. On failure, error holds the system's reason.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString& error);
