// Secrets in the terminal output the log shows.
#include "terminal/LogMask.h"

#include <gtest/gtest.h>

TEST(LogMask, SecretValuesBecomeEightAsterisks)
{
    const struct { wxString text; wxString shown; } cases[] = {
        {"PIN=1234\nAPN=internet\nPASSWORD=secret\n>", "PIN=********\nAPN=internet\nPASSWORD=********\n>"},
        {"PIN=\r\nPASSWORD=\r\n", "PIN=\r\nPASSWORD=\r\n"},
        {"PASSWORD=a=b\rUSERNAME=PASSWORD", "PASSWORD=********\rUSERNAME=PASSWORD"},
        {"ID=0 AUTH=1 KEY=2 SSID=Yard PASS=wep$key", "ID=0 AUTH=1 KEY=2 SSID=Yard PASS=********"},
        {"ID=1  PASS=x  SSID=PASS=y PASS=", "ID=1  PASS=********  SSID=PASS=y PASS="},
        {"ID=2 PASS=a PASS=b", "ID=2 PASS=******** PASS=********"},
        // Only the names the reader takes are secrets; the rest shows as received.
        {"PIN =1234\npin=1\nXPASSWORD=2\nPASS=3\n", "PIN =1234\npin=1\nXPASSWORD=2\nPASS=3\n"},
        {"VIEW\n\n>", "VIEW\n\n>"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(c.text), c.shown) << c.text;
}
