// A test that plays the terminal on a pseudo-terminal's master side while the
// program's own SerialComm holds the slave, opened by its port name: a working folder
// of its own, the slave linked there as ports/com<kPortNumber>, the link connected.
// Failures the link reports are collected in `reported` ("caption: text").
#pragma once

#include "serial/SerialComm.h"

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PtyLinkTest : public testing::Test
{
protected:
    static constexpr int kPortNumber = 2;

    void SetUp() override
    {
        LinkPort(kPortNumber, pty.SlavePath());
        serial.SetPortName(wxString::Format("com%d", kPortNumber));
        serial.SetErrorReporter([this](const wxString& message, const wxString& caption) {
            reported.push_back(caption + ": " + message);
        });
        ASSERT_TRUE(serial.Connect());
    }

    ScopedWorkDir dir;
    Pty pty;
    SerialComm serial;
    std::vector<wxString> reported;
};
