/*
 * Gives a test an empty temporary working folder, restoring the old folder and removing it
 * afterwards, and reads or writes whole files as raw bytes.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

ScopedWorkDir::ScopedWorkDir()
{
    m_previous = std::filesystem::current_path().string();
    std::string tmpl = (std::filesystem::temp_directory_path() / "bv7test.XXXXXX").string();
    // mkdtemp fills in the XXXXXX of tmpl in place, so m_path is taken only after it succeeds.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = tmpl;
    std::filesystem::current_path(m_path);
}

ScopedWorkDir::~ScopedWorkDir()
{
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing; leaving the folder first lets it
    // be removed.
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileText(const std::string& path)
{
    // Binary mode keeps line ends as stored; an unopenable file reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
