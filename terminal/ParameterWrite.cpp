/*
 * Sends the lines one by one through SerialComm::WriteParameter and reports the line where the run
 * stopped or was refused.
 */
#include "terminal/ParameterWrite.h"

ParameterWriteResult WriteParameterLines(SerialComm& serial, const std::vector<ParameterLine>& lines,
                                         const std::function<bool()>& goOn)
{
    ParameterWriteResult run;
    // The loop counter is the result's own index, so after a full run failed equals lines.size().
    for (run.failed = 0; run.failed < lines.size(); ++run.failed) {
        if (goOn && !goOn()) {
            run.stopped = true;
            return run;
        }
        const ParameterLine& line = lines[run.failed];
        run.result = serial.WriteParameter(line.name, line.value);
        if (run.result != SerialComm::ParameterResult::Accepted)
            return run;
    }
    return run;
}
