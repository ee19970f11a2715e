#pragma once

// Every failed check ends the process here: the report goes to standard
// error and the process exits with status 1. Checks stay on in every build.

extern const char* programVersion;

[[noreturn]] void fatalError(const char* date, const char* file, const char* condition, int line, const char* time,
                             const char* message);

// Composes the report text without showing it (the part tests compare).
#include <string>
std::string fatalReportText(const char* date, const char* file, const char* condition, int line, const char* time,
                            const char* message);

// Stand-in for the modal warning box: only the standard-error line.
void showErrorMessage(const std::string& text);

// Lets a fuzz build turn the end of a report into a recoverable unwind.
// The handler must not return; when none is set the process exits with 1.
using FatalEndHandler = void (*)();
void setFatalEndHandler(FatalEndHandler handler);
// The handler set now (null when none is).
FatalEndHandler getFatalEndHandler();

// A thread that works for another can take over its own reports: the
// handler receives the report text instead of it being shown, and must not
// return (a worker pool unwinds its task). Set per thread; null for none.
// Gives back the handler it replaces.
using FatalDeferHandler = void (*)(const std::string& report);
FatalDeferHandler setThreadFatalDeferHandler(FatalDeferHandler handler);

// Shows a report composed by fatalReportText and ends as fatalError does.
[[noreturn]] void endWithFatalReport(const std::string& report);

// Lets a higher layer print one line of its own before the report (the
// script host names the script line of an engine call). It gets the
// report's condition and message (either may be null), runs before the
// report and must not end the process.
using FatalContextWriter = void (*)(const char* condition, const char* message);
void setFatalContextWriter(FatalContextWriter writer);

#define CHECK(condition)                                                                       \
  do {                                                                                         \
    if (!(condition)) fatalError(__DATE__, __FILE__, #condition, __LINE__, __TIME__, nullptr); \
  } while (0)

#define FAIL(message) fatalError(__DATE__, __FILE__, nullptr, __LINE__, __TIME__, (message))

// A check whose report carries both the condition and a message.
#define CHECK_MSG(condition, message)                                                            \
  do {                                                                                           \
    if (!(condition)) fatalError(__DATE__, __FILE__, #condition, __LINE__, __TIME__, (message)); \
  } while (0)

// A check reported under the given condition text (where the safe test reads
// differently from the condition the report names).
#define CHECK_AS(condition, conditionText)                                                          \
  do {                                                                                              \
    if (!(condition)) fatalError(__DATE__, __FILE__, (conditionText), __LINE__, __TIME__, nullptr); \
  } while (0)
