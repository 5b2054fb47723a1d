// A GUI test against the terminal simulator: a working folder of its own with every
// port name masked, the simulator on a port of that folder, and the real main window
// with that port chosen.
#pragma once

#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"

#include "tests/support/PortMask.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

// A boot window that only the program's carriage return ends: a test that enters the
// boot loader must not depend on how fast a loaded machine answers the banner.
inline const std::vector<std::string> kBootLoaderSimArgs = {"--boot-window-ms", "600000"};

class SimWindowTest : public testing::Test
{
protected:
    void SetUp() override { MaskAllPorts(); }
    void TearDown() override
    {
        Clock::SetRateForTesting(1);
        if (window)
            window->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Starts the simulator with simDefaults and simArgs (ending an earlier one and its
    // window), then the window, with the simulator's port chosen.
    void Start(std::vector<std::string> simArgs)
    {
        if (window)
            window->Destroy();
        window = nullptr;
        sim.reset();
        simArgs.insert(simArgs.begin(), simDefaults.begin(), simDefaults.end());
        sim = std::make_unique<SimProcess>(std::move(simArgs));
        window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
        ASSERT_TRUE(window->m_portChoice->SetStringSelection(sim->PortName()));
    }

    std::string Log() const { return window->m_logText->GetValue().utf8_string(); }

    // Simulator options every Start begins with (a test's own come later and win).
    std::vector<std::string> simDefaults;
    ScopedWorkDir dir;
    std::unique_ptr<SimProcess> sim;
    BV7ConfigurationUtility* window = nullptr;
};
