/*
 * Turns the program's arguments into a filled-in CommandLine, or into a refusal with its reason.
 * The parse loop sends each argument to the folder or the switch handler, and both report trouble
 * through refuse, which changes the outcome and so ends the loop. The first problem found is
 * therefore the one reported. Numeric values go through one strict reader before their own range
 * checks.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// A finite decimal number with nothing after it, or nothing.
std::optional<double> numberOf(const std::string& text) {
  // strtod skips leading blanks by itself, so they are turned away here; an empty text would
  // otherwise read as 0.
  if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n') return std::nullopt;
  // strtod sets errno on a range error but does not clear it on success, so an older error would
  // look like a bad number.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The end check refuses "10s", errno refuses "1e999", and the finite check refuses "inf" and
  // "nan", which strtod accepts.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parse(arguments);
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool switchesEnded = false;
  for (size_t i = 0; i < arguments.size() && line.outcome == Outcome::Run; ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as folder names; after "--" even a name such as
    // "-game" does.
    if (switchesEnded || argument.size() < 2 || argument[0] != '-') {
      line.takeFolder(argument);
    } else if (argument == "--") {
      switchesEnded = true;
    } else {
      line.parseSwitch(argument, arguments, i);
    }
  }
  // Help is settled after the loop, so "--help --bogus" is refused instead of showing the usage.
  if (line.help && line.outcome == Outcome::Run) line.outcome = Outcome::ShowHelp;
  return line;
}

// Splits at the first '=': "--script-time-limit=5" gives the name and "5". A value after '=' that
// is empty still counts as given, and the number reader then refuses it. `index` moves on when the
// value is the next argument, so that the loop skips it.
void CommandLine::parseSwitch(const std::string& argument, const std::vector<std::string>& arguments, size_t& index) {
  const size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  std::string inlineText;
  const std::string* inlineValue = nullptr;
  if (equals != std::string::npos) {
    inlineText = argument.substr(equals + 1);
    inlineValue = &inlineText;
  }
  const bool isFlag = name == "--fullscreen" || name == "--watch" || name == "--no-multisample" || name == "--help";
  if (isFlag && inlineValue != nullptr) return refuse("switch '" + name + "' takes no value");
  if (name == "--fullscreen") {
    fullscreen = true;
  } else if (name == "--watch") {
    watch = true;
  } else if (name == "--no-multisample") {
    noMultisample = true;
  } else if (name == "--help") {
    help = true;
  } else if (name == "--script-time-limit") {
    std::string text;
    if (!takeValue(name, inlineValue, arguments, index, text)) return;
    const std::optional<double> seconds = numberOf(text);
    // Zero passes here because it means no limit; the memory budget below has to be above zero.
    if (!seconds || *seconds < 0)
      return refuse("--script-time-limit needs a number of seconds, 0 or more (not '" + text + "')");
    scriptTimeLimitSeconds = *seconds;
  } else if (name == "--script-memory-limit") {
    std::string text;
    if (!takeValue(name, inlineValue, arguments, index, text)) return;
    const std::optional<double> megabytes = numberOf(text);
    if (!megabytes || *megabytes <= 0)
      return refuse("--script-memory-limit needs a number of megabytes above 0 (not '" + text + "')");
    scriptMemoryLimitMb = *megabytes;
  } else {
    refuse("unknown switch '" + argument + "'");
  }
}

bool CommandLine::takeValue(const std::string& name, const std::string* inlineValue,
                            const std::vector<std::string>& arguments, size_t& index, std::string& value) {
  if (inlineValue != nullptr) {
    value = *inlineValue;
    return true;
  }
  if (index + 1 >= arguments.size()) {
    refuse("switch '" + name + "' needs a value");
    return false;
  }
  // The next argument is taken whatever it looks like: "--script-time-limit --watch" fails as a
  // number and does not turn watching on.
  value = arguments[++index];
  return true;
}

void CommandLine::takeFolder(const std::string& argument) {
  // An empty gameFolder marks that no folder was given yet, which is why an empty name has to be
  // refused below.
  if (!gameFolder.empty()) return refuse("more than one game folder ('" + gameFolder + "', '" + argument + "')");
  if (argument.empty()) return refuse("the game folder is an empty name");
  gameFolder = argument;
}

void CommandLine::refuse(const std::string& why) {
  outcome = Outcome::Refuse;
  error = why;
}

std::string CommandLine::usage() {
  return "usage: cubeworld [switches] [GAME_FOLDER]\n"
         "Plays the game in GAME_FOLDER (the current folder when none is given),\n"
         "which holds world.dat, world.lua and the game's pictures, models and sounds.\n"
         "Switches, in any position:\n"
         "  --fullscreen                 start in full screen\n"
         "  --watch                      reload world.lua when it changes; a script error\n"
         "                               is shown and pauses the game instead of ending it\n"
         "  --script-time-limit SECONDS  stop a script call that runs longer\n"
         "                               (default 10, 0 for no limit)\n"
         "  --script-memory-limit MB     the script's memory budget in megabytes\n"
         "                               (default 1024, or a quarter of the memory if less)\n"
         "  --no-multisample             draw without multisampling (faster, rougher edges)\n"
         "  --help                       show this text and exit\n";
}
