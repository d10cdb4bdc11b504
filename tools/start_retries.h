// How often the test tools try one start of a program, and the pause
// between tries: now and then Wine fails one start partway through a batch
// (CreateProcessA gives ERROR_INTERNAL_ERROR, 1359), seen about once in 13
// runs of the load test's two batches of 60. A start that failed made no
// process, so it is made again; one that was started never is.
#pragma once

constexpr int kStartAttempts = 5;
constexpr unsigned kStartRetryPauseMs = 50;
