// close_window PID TITLE [TIMEOUT_MS]: waits for a window of process PID whose title
// starts with TITLE and asks it to close the way a window manager's close box does
// (WM_DELETE_WINDOW). Exit status 0 when the request was sent.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Windows of other programs on the display may vanish while we walk the tree; such
// errors only mean "not this one".
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

long PidOf(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success && data) {
        if (count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

Window Find(Display* display, Window window, long pid, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strncmp(name, title.c_str(), title.size()) == 0;
        XFree(name);
        if (match && PidOf(display, window) == pid)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = Find(display, children[i], pid, title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: close_window PID TITLE [TIMEOUT_MS]\n");
        return 2;
    }
    const long pid = std::atol(argv[1]);
    const std::string title = argv[2];
    const int timeoutMs = argc > 3 ? std::atoi(argv[3]) : 10000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_window: no display\n");
        return 2;
    }
    XSetErrorHandler(&IgnoreErrors);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window target = 0;
    while (!(target = Find(display, DefaultRootWindow(display), pid, title))) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "close_window: no window titled '%s'\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
