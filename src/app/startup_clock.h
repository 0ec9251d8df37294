// Where start-up spends its time: each phase's end, in milliseconds since the
// program started, on the start-up logging category (shown with
// QT_LOGGING_RULES="kd52l.startup.info=true"). Costs nothing when it is off.
#pragma once

#include <QLoggingCategory>

// Where the program found its files, and what is missing: warnings show by
// default (a menu without texts otherwise has no explanation); the folders
// and the phases show with QT_LOGGING_RULES="kd52l.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace kd52l {

// Starts the clock (the first call does; later calls do nothing).
void StartStartupClock();
// Logs `phase` with the time since the clock started.
void StartupMark(const char* phase);

}  // namespace kd52l
