/*
 * Gathers a command's reply, with every copy of the command word stripped from its first piece,
 * and tests it for the completion text and the time limit.
 */
#include "bootloader/BootloaderCommand.h"

#include "bootloader/BootloaderProtocol.h"

BootloaderCommand::BootloaderCommand(const wxString& word, const wxString& completion)
    : m_word(word), m_completion(completion)
{
}

void BootloaderCommand::TakeFirstPiece(const wxString& piece)
{
    m_buffer = piece;
    m_buffer.Replace(m_word, wxEmptyString);
}

bool BootloaderCommand::IsComplete() const
{
    return m_buffer.find(m_completion) != wxString::npos;
}

bool BootloaderCommand::TimedOut(std::uint32_t now) const
{
    return Bootloader::LimitExceeded(m_stageStart, now, Bootloader::kCommandTimeoutMs);
}
