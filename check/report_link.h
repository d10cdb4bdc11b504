// flick-check's player link: the seam's three functions, for a PlayerWindow
// that points to a SendReport, a local of the entry routine. The command
// table and the volume steps call them as they call flick's; each send is
// the one flick makes, with the same bound and flags, and its result is
// kept, and each failure reported, for the report's last lines.
#pragma once

#include <cstdint>

#include "check/diagnosis.h"

struct SendReport {
    bool sendForReal;       // false: the sends are only planned, none made
    void* window;           // the player window's handle, empty when none exists
    SendPlan plan;          // every send, planned or made, in groups
    std::uint32_t planned;  // how many sends the run makes in all, from a planning run
    std::uint32_t answered;
    std::uint32_t failed;
    std::uint32_t slowestMs;  // of the answered sends
    // Failures in a row of the same kind and message are reported as one line, once the
    // row ends (FinishSends reports the last one).
    std::uint32_t rowFirst;  // the row's first send, counted from 1; 0: no row open
    std::uint32_t rowLast;
    SendOutcome rowOutcome;
    std::uint32_t rowError;
    std::uint32_t rowMs;  // how long the row's first send took
    std::uint32_t rowMessage;
    std::uint32_t rowWParam;
};

// A report for a run that sends to the window, or (sendForReal false) only
// plans what it would send; planned is what a planning run counted (0 for it).
void StartReport(SendReport& report, void* window, bool sendForReal, std::uint32_t planned);
// Reports the failures not yet reported.
void FinishSends(SendReport& report);
