/*
 * Checks CheckWifiEntry alone against the shared table, naming each failing case.
 */
#include "tests/ui/WifiEntryCases.h"

#include <gtest/gtest.h>

TEST(WifiEntryCheck, ReportsTheFirstFailingCheck)
{
    for (const WifiEntryCase& c : kWifiEntryCases)
        EXPECT_EQ(CheckWifiEntry(c.ssid, c.wep, c.password), c.problem) << c.what;
}
