// Sending parameter lines to the terminal at its console: each line name=value goes
// out only after the terminal has taken the one before (SerialComm::WriteParameter),
// and the first line it does not take ends the run. Nothing is saved here: the
// caller sends SAVE once every line is in. The window's Write and bv7cli write both
// run their lines through this.
#pragma once

#include "serial/SerialComm.h"
#include "terminal/WriteSequence.h"

#include <cstddef>
#include <functional>
#include <vector>

struct ParameterWriteResult
{
    // Accepted when every line was taken; otherwise how the line at `failed` fared.
    SerialComm::ParameterResult result = SerialComm::ParameterResult::Accepted;
    std::size_t failed = 0;
    bool stopped = false; // goOn said stop before the line at `failed` went out
    bool Done() const { return result == SerialComm::ParameterResult::Accepted && !stopped; }
};

// goOn (may be empty) is asked before each line; false stops the run there.
ParameterWriteResult WriteParameterLines(SerialComm& serial, const std::vector<ParameterLine>& lines,
                                         const std::function<bool()>& goOn = {});
