#pragma once

#include <functional>
#include <string>

// Files a process names after its pid and removes when it ends: those of a
// killed run stay behind until a later run finds their process gone.

// The pid that `digits` spell as a process writes its own (decimal, no
// sign, no leading zero, within an int), or 0 for anything else.
int pidOfDigits(const std::string& digits);

bool processHasEnded(int pid);

// Removes the regular files of `folder` ("" for the working folder) whose
// name gives, through pidOfName (0 for a name of no such file), the pid of
// a process that has ended; with ownOnly only this user's. Returns how many.
int removeFilesOfEndedProcesses(const std::string& folder, const std::function<int(const std::string&)>& pidOfName,
                                bool ownOnly);
