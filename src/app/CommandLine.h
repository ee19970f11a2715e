#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's command line: `cubeworld [switches] [GAME_FOLDER]`, every
// switch in any position. Parsing is pure: it neither prints nor exits; the
// caller shows `error` or the usage and ends with the matching status.
class CommandLine {
 public:
  // What parsing asks the caller to do.
  enum class Outcome { Run, ShowHelp, Refuse };

  // Parses the arguments after the program path.
  static CommandLine parse(const std::vector<std::string>& arguments);
  static CommandLine parse(int argc, const char* const* argv);

  // The usage text with every switch, ending in a line end.
  static std::string usage();

  // The exit status for a refused command line.
  static constexpr int REFUSED_STATUS = 2;
  static constexpr double DEFAULT_SCRIPT_TIME_LIMIT = 10;

  Outcome outcome = Outcome::Run;
  // Why the command line was refused (one line, no line end); empty otherwise.
  std::string error;

  bool fullscreen = false;
  // Reload the game script when its file changes; script errors pause.
  bool watch = false;
  // Seconds one script call may run; 0 for no limit.
  double scriptTimeLimitSeconds = DEFAULT_SCRIPT_TIME_LIMIT;
  // The script state's memory budget in megabytes; unset for the default.
  std::optional<double> scriptMemoryLimitMb;
  // Ask the window for a visual without multisampling.
  bool noMultisample = false;
  // The folder to play in; empty for the current folder.
  std::string gameFolder;

 private:
  bool help = false;
  void refuse(const std::string& why);
  // Takes the value of a switch that needs one, from "--name=VALUE" or
  // from the next argument; false (and refused) when there is none.
  bool takeValue(const std::string& name, const std::string* inlineValue, const std::vector<std::string>& arguments,
                 size_t& index, std::string& value);
  void parseSwitch(const std::string& argument, const std::vector<std::string>& arguments, size_t& index);
  void takeFolder(const std::string& argument);
};
