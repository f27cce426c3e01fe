#pragma once

#include "app/CommandLine.h"

// `tiderun --notifications`: prints the notifications scheduled in the data folder (plan id,
// local fire time, title), one a line in fire-time order, and answers the exit code (0, or 1
// with a reason on stderr when the folder holds no readable plan).
int printNotificationPlan(const CommandLine& options);
