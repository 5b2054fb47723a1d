// One boot loader command and the wait for the text that says it is done: the
// command stage, fed with what the terminal sends.
//
// The first piece read right after the command replaces the gathered text, with the
// terminal's echo of the command word removed; only that first piece loses the echo,
// so an echo that arrives later stays. Later pieces are appended. The stage is done
// when the completion text appears anywhere in the gathered text, and has timed out
// once more than the limit has passed since Begin.
#pragma once

#include <wx/string.h>

#include <cstdint>

class BootloaderCommand
{
public:
    BootloaderCommand(const wxString& word, const wxString& completion);

    const wxString& Word() const { return m_word; }

    // The piece read at once after sending the command word.
    void TakeFirstPiece(const wxString& piece);
    // Starts the time limit at tick `now`.
    void Begin(std::uint32_t now) { m_stageStart = now; }
    void Append(const wxString& piece) { m_buffer += piece; }

    bool IsComplete() const;
    bool TimedOut(std::uint32_t now) const;
    const wxString& Buffer() const { return m_buffer; }

private:
    wxString m_word;
    wxString m_completion;
    wxString m_buffer;
    std::uint32_t m_stageStart = 0;
};
