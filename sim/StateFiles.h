// The files in the state folder through which a test sees what the terminal really
// did, and the control FIFO through which it injects faults.
//
//   parameters   the stored parameters, name=value lines as stored (SAVE, DEFAULT)
//   image.srec   the records taken in the last upload, one per line, in order
//   image.bin    the firmware memory of the last complete upload (lowest to highest
//                address written, gaps 0xFF)
//   received     every byte the utility sent, raw, appended
//   events       one line per thing that happened (restart, SAVE, record 3 ok, ...)
//   mode         what the terminal does now (off, banner, boot, upload, console, ...)
//   ready        written once the link exists (pid= and slave= lines)
//   control      FIFO: commands, one per line; control.ack answers each
//
// Every file is written before the answer that follows from it goes out. Without a
// state folder nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StateFiles
{
public:
    explicit StateFiles(std::string dir);
    ~StateFiles();
    StateFiles(const StateFiles&) = delete;
    StateFiles& operator=(const StateFiles&) = delete;

    // Creates the folder and starts the files afresh; false (with a reason) on failure.
    bool Open(std::string& error);
    bool Enabled() const { return !m_dir.empty(); }

    // The parameters stored by an earlier run, or empty.
    std::string LoadParameters() const;
    void SaveParameters(const std::string& text);

    void BeginImage();
    void AppendRecord(const std::string& line);
    void SaveImage(const std::vector<std::uint8_t>& bytes);

    void AppendReceived(const char* data, std::size_t size);
    // Events also go to stderr (with the time) when verbose.
    void Event(const std::string& text);
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    void SetMode(const std::string& mode);

    void WriteReady(const std::string& slavePath);
    void RemoveReady();

    // The control FIFO's descriptor (read side), or -1.
    int ControlFd() const { return m_controlFd; }
    void Acknowledge(const std::string& text);

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

private:
    void WriteAtomically(const std::string& name, const std::string& content);
    int OpenAppend(const std::string& name, bool truncate);

    std::string m_dir;
    std::string m_mode;
    bool m_verbose = false;
    int m_receivedFd = -1;
    int m_eventsFd = -1;
    int m_imageFd = -1;
    int m_ackFd = -1;
    int m_controlFd = -1;
};
