// A pseudo-terminal pair for tests: the program under test opens the slave by its
// path (or through a ports/comN link), the test plays the far end on the master.
#pragma once

#include <string>
#include <termios.h>

class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Writes bytes to the slave's reader.
    void Write(const std::string& bytes);
    // Reads what the slave's writer sent, waiting up to timeoutMs for the first byte
    // and then collecting until the line is quiet for quietMs.
    std::string Read(int timeoutMs = 1000, int quietMs = 50);
    // Hangs up: closes the master side.
    void CloseMaster();

private:
    int m_master = -1;
    std::string m_slavePath;
};

// Makes ports/comN in the current working folder point at path.
void LinkPort(int number, const std::string& path);

// Puts settings on a terminal device that another program might have left there
// (cooked, echoing, 9600 baud) and returns them as the device reports them.
termios SetForeignSettings(int fd);
// Whether two sets of line settings are the same in every field.
bool SameSettings(const termios& a, const termios& b);
// The device's exclusive-open flag (TIOCEXCL): 1 set, 0 clear, -1 unknown.
int ExclusiveFlag(int fd);
