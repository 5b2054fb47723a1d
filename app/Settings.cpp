#include "app/Settings.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Settings {

const char* const kFileName = "config.ini";
const char* const kDefaultPort = "com1";

namespace {
const char* const kKeyPath = "SYSTEM/SerialPort";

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
    std::ifstream in(FilePath().fn_str(), std::ios::binary);
    if (!in)
        return kDefaultPort;
    // Our file is two short lines; a huge file is not ours and its head is enough.
    std::string text(kMaxFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return kDefaultPort;
    text.resize(static_cast<std::size_t>(in.gcount()));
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
        wxLogError("Can't write the settings file '%s'.", path);
        return false;
    }
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    const std::string bytes(utf8.data(), utf8.length());

    std::string tmpl = (path + ".XXXXXX").ToStdString();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        wxLogError("Can't write the settings file '%s': %s", path, std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written || std::rename(tmpl.c_str(), path.ToStdString().c_str()) != 0) {
        const int err = written ? errno : writeErrno;
        ::unlink(tmpl.c_str());
        wxLogError("Can't write the settings file '%s': %s", path, std::strerror(err));
        return false;
    }
    return true;
}

} // namespace Settings
