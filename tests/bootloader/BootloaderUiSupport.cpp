#include "tests/bootloader/BootloaderUiSupport.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>

bool HasKeyboardFocus(wxWindow* control)
{
    // gtk_widget_is_focus: the focus widget within its toplevel, active or not. The
    // toolkit's library is loaded already; its development headers are not needed.
    using IsFocus = int (*)(void* widget);
    static const auto isFocus = reinterpret_cast<IsFocus>(dlsym(RTLD_DEFAULT, "gtk_widget_is_focus"));
    if (!isFocus) {
        ADD_FAILURE() << "gtk_widget_is_focus not found";
        return false;
    }
    return isFocus(control->GetHandle()) != 0;
}

namespace {

// GLib's signal connection, from the toolkit's libraries already loaded.
using ConnectData = unsigned long (*)(void* instance, const char* signal, void (*handler)(), void* data,
                                      void* destroyData, int flags);
using DisconnectMatched = unsigned (*)(void* instance, int mask, unsigned signalId, unsigned detail,
                                      void* closure, void* func, void* data);
constexpr int kMatchData = 1 << 4; // G_SIGNAL_MATCH_DATA

template <class F>
F GtkFunction(const char* name)
{
    F function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    if (!function)
        ADD_FAILURE() << name << " not found";
    return function;
}

} // namespace

ProgressWatcher::~ProgressWatcher()
{
    Stop();
    if (m_gauge) {
        // The dialog outlived the watch: stop listening to its bar.
        static const auto disconnect = GtkFunction<DisconnectMatched>("g_signal_handlers_disconnect_matched");
        if (disconnect)
            disconnect(m_gauge->GetHandle(), kMatchData, 0, 0, nullptr, nullptr, this);
    }
}

std::vector<int> ProgressWatcher::Positions() const
{
    std::vector<int> positions;
    for (const Sample& sample : m_samples)
        positions.push_back(sample.position);
    return positions;
}

void ProgressWatcher::OnFractionChanged(void*, void*, void* watcher)
{
    static_cast<ProgressWatcher*>(watcher)->Note();
}

void ProgressWatcher::OnBarDestroyed(void*, void* watcher)
{
    auto* self = static_cast<ProgressWatcher*>(watcher);
    self->m_gauge = nullptr;
    self->m_dialog = nullptr;
}

void ProgressWatcher::Note()
{
    if (!m_dialog || !m_gauge)
        return;
    const int position = static_cast<wxGauge*>(m_gauge)->GetValue();
    if (!m_samples.empty() && m_samples.back().position == position)
        return;
    m_samples.push_back({position, m_dialog->GetTitle()});
    if (m_onPosition)
        m_onPosition(m_samples.back());
}

void ProgressWatcher::Notify()
{
    // The next look comes no sooner than twice the time this one took: the procedures
    // let the toolkit run only inside their dialog updates, and a watcher that takes
    // longer than its period (a long log, under the sanitizers) would keep each update
    // busy for ever, so the procedure never read the port again.
    const auto start = std::chrono::steady_clock::now();
    Look();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    StartOnce(std::max(1, 2 * static_cast<int>(took.count())));
}

void ProgressWatcher::Look()
{
    wxProgressDialog* progress = FindProgressDialog();
    if (!progress)
        return;
    if (progress != m_dialog || !m_gauge) {
        wxGauge* gauge = nullptr;
        for (wxWindow* child : progress->GetChildren())
            if ((gauge = dynamic_cast<wxGauge*>(child)))
                break;
        if (!gauge) {
            ADD_FAILURE() << "the progress dialog has no bar";
            return;
        }
        static const auto connect = GtkFunction<ConnectData>("g_signal_connect_data");
        if (!connect)
            return;
        m_dialog = progress;
        m_gauge = gauge;
        connect(gauge->GetHandle(), "notify::fraction", reinterpret_cast<void (*)()>(&OnFractionChanged), this,
                nullptr, 0);
        connect(gauge->GetHandle(), "destroy", reinterpret_cast<void (*)()>(&OnBarDestroyed), this, nullptr, 0);
        Note();
    }
    const wxString message = progress->GetMessage();
    if (m_messages.empty() || m_messages.back() != message)
        m_messages.push_back(message);
    if (!m_cancelled && m_cancelWhen && !m_samples.empty() && m_cancelWhen(m_samples.back())) {
        m_cancelled = true;
        Click(progress, wxID_CANCEL);
    }
}
