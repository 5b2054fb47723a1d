#include "app/Settings.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Settings {

const char* const kFileName = "config.ini";
const char* const kDefaultPort = "com1";

namespace {
const char* const kKeyPath = "SYSTEM/SerialPort";
// A save writes "<file>.tmp.<pid>" beside the file, then renames it over the file.
const char* const kTempInfix = ".tmp.";
constexpr int kMaxSymlinkHops = 40;

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a save replaces: the path itself or, where it is a symlink, the file at
// the end of the links (which may not exist yet), so that the links stay links.
// Empty (errno ELOOP) for links that go round in a circle.
std::string SaveTarget(std::string path)
{
    for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        const std::string next(target, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : path.substr(0, path.rfind('/') + 1) + next;
    }
    errno = ELOOP;
    return {};
}

// Removes what saves interrupted for good (a killed program, a power cut) left in
// folder: temporary files of name whose process no longer runs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = name + kTempInfix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare(0, prefix.size(), prefix) != 0 || entryName.size() == prefix.size() ||
            entryName.find_first_not_of("0123456789", prefix.size()) != std::string::npos ||
            entryName.size() - prefix.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(entryName.substr(prefix.size())));
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
            ::unlink((folder + "/" + entryName).c_str());
    }
    ::closedir(dir);
}

void ReportWriteFailure(const wxString& path, int error)
{
    wxLogError(_("Can't write the settings file '%s': %s"), path, std::strerror(error));
}
} // namespace

wxString FilePath()
{
    return wxGetCwd() + "/" + kFileName;
}

bool Exists()
{
    return wxFileExists(FilePath());
}

wxString ParsePortName(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    wxFileConfig config(in, wxConvUTF8);
    config.SetPath("/SYSTEM");
    return config.Read("SerialPort", kDefaultPort);
}

wxString ReadPortName()
{
    const wxString path = FilePath();
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            wxLogError(_("Can't read the settings file '%s': %s"), path, std::strerror(errno));
        return kDefaultPort;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd); // a folder is no settings file: as if there were none
        return kDefaultPort;
    }
    // Our file is two short lines; a huge file is not ours and its head is enough.
    std::string text(kMaxFileBytes, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            wxLogError(_("Can't read the settings file '%s': %s"), path, std::strerror(error));
            return kDefaultPort;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return ParsePortName(text);
}

bool WritePortName(const wxString& portName)
{
    const wxString path = FilePath();

    wxStringInputStream empty(wxEmptyString);
    wxFileConfig config(empty, wxConvUTF8);
    config.Write(kKeyPath, portName);
    wxStringOutputStream text(nullptr, wxConvUTF8);
    if (!config.Save(text, wxConvUTF8)) {
        ReportWriteFailure(path, EIO);
        return false;
    }
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    const std::string bytes(utf8.data(), utf8.length());

    const std::string target = SaveTarget(path.ToStdString());
    if (target.empty()) {
        ReportWriteFailure(path, errno);
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    RemoveStaleTemporaries(folder, name);

    // An existing file keeps its mode; a new one gets 0666 less the user's umask.
    struct stat old{};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const std::string temporary = folder + "/" + name + kTempInfix + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd < 0) {
        ReportWriteFailure(path, errno);
        return false;
    }
    bool written = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        ReportWriteFailure(path, error);
        return false;
    }
    return true;
}

} // namespace Settings
