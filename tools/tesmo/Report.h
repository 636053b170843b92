// SPDX-License-Identifier: MIT
#pragma once
// The validation report on standard output: one line per step, failures always shown, the
// rest according to the requested detail.

#include <cstdio>
#include <string>

#include "CommandLine.h"

namespace tesmo {

class Report {
public:
    Report(std::FILE* out, Detail detail) : mOut(out), mDetail(detail) { }

    void heading(const std::string& text);  // not with -q
    void passed(const std::string& step, const std::string& detail);  // not with -q
    void failed(const std::string& step, const std::string& reason);  // always
    void parameterInfo(const std::string& text);  // only with the full report
    void verdict();  // the closing line; not with -q

    bool anyFailed() const { return mFailures > 0; }

    // Called before control passes into a component, so that what was checked so far is
    // on record even if the component takes the process down.
    void flush() { std::fflush(mOut); }

private:
    void line(const std::string& text);

    std::FILE* mOut;
    Detail mDetail;
    int mFailures = 0;
};

}  // namespace tesmo
