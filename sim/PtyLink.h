// The simulator's end of the line: a pseudo-terminal pair whose device (the slave)
// is linked where the utility looks for its port, for example ports/com1.
//
// The master's POLLHUP tells whether any program has the device open: it is set
// while nobody has, and goes away when a program opens it. Linux only reports it
// after the device has been opened once, so Create opens it once itself (setting it
// raw on the way). The master is non-blocking; writes that the device cannot take
// yet return 0 and are tried again later.
//
// POLLHUP is a state, not an event: a program that closes the device and opens it
// again before the state is looked at leaves no trace in it. The kernel's file
// notifications (inotify) on the device do: every open and close of it by another
// program is counted, and a count that falls to zero means the device was closed by
// all, however briefly. (The kernel merges two equal notifications that follow each
// other unread, so two programs that open the device at the same moment count as
// one; the POLLHUP state corrects the count whenever it is clear.)
#pragma once

#include <cstddef>
#include <string>

class PtyLink
{
public:
    PtyLink() = default;
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Makes a new pair and points linkPath at its device (replacing an old symlink
    // there, creating the link's folder if missing); false with a reason on failure.
    bool Create(const std::string& linkPath, std::string& error);
    // Closes the master: the device is gone, programs that hold it see a hang-up.
    void Close();
    // Closes the master and points the link at a path that can never exist, so that
    // the port name stays but does not open (the freed pty number may soon belong to
    // another program's pty), until the next Create.
    void Unplug();
    // Removes the link if it still points at our device.
    void RemoveLink();

    bool IsOpen() const { return m_master >= 0; }
    int MasterFd() const { return m_master; }
    // Readable when opens or closes of the device have been noticed (-1 without inotify).
    int NotifyFd() const { return m_notify; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Whether a program has the device open now.
    bool PeerHasOpened() const;
    // Whether, since the last call, there was a moment when nobody had the device open
    // (also when a program has opened it again since).
    bool TakeClosedMeanwhile();
    // Drops bytes written earlier that nobody read, so that the next program that
    // opens the device finds only what is sent from then on (a real port drops what
    // comes in while it is closed). Call it only while nobody has the device open:
    // it opens the device for a moment itself.
    void DropStaleOutput();

    // > 0 bytes read; 0 nothing pending; < 0 nobody has the device open (or an error).
    long Read(char* buffer, std::size_t size);
    // Bytes taken (possibly 0 when the device's buffer is full); < 0 on an error.
    long Write(const char* data, std::size_t size);

private:
    bool Link(const std::string& target, std::string& error);
    void Watch();
    void Unwatch();
    void ReadNotifications();

    int m_notify = -1;   // inotify instance watching the device
    int m_openers = 0;   // other programs' opens of the device not yet closed
    bool m_closedMeanwhile = false;
    int m_master = -1;
    std::string m_slavePath;
    std::string m_linkPath;
    std::string m_linkTarget;
};
