// How the terminal's parts hand their answers to the line.
//
// Emit queues bytes that may go out no earlier than notBefore, after everything
// queued before them, and tells when their last byte will have left (with pacing,
// the line time counts); Discard drops what is still queued (a restart).
#pragma once

#include "sim/SimClock.h"

#include <string>

class TerminalOutput
{
public:
    virtual ~TerminalOutput() = default;
    virtual TimePoint Emit(const std::string& bytes, TimePoint notBefore) = 0;
    virtual void Discard() = 0;
};
