/*
 * Builds the report of a failed check and ends the process with it. fatalError composes the text
 * through fatalReportText, offers it to the calling thread's defer handler if one is set, and
 * otherwise passes it to endWithFatalReport, which prints it, runs the end handler and exits with
 * status 1. The end handler is shared by the whole process, while a defer handler counts only for
 * the thread that set it.
 */
#include "Fatal.h"

#include "Support.h"

#include <cstdio>
#include <cstdlib>

// Appended to the report as a C string, so it must not be set to null.
const char* programVersion = "(unknown)";

namespace {

const char* const REPORT_INTRODUCTION =
    "The program aborted unexpectedly. Please send these informations to the developing team for "
    "debug:\n\n"
    "Le programme a quitte inopinement. Merci d'envoyer les informations suivantes a l'equipe de "
    "developpement pour corriger le bug :\n\n"
    "El programa se interrumpe inesperadamente. Por favor enviase estas informaciones a el equipo "
    "de programacion para el depuracion del programa :\n\n";

FatalEndHandler fatalEndHandler = nullptr;
thread_local FatalDeferHandler threadFatalDeferHandler = nullptr;

}  // namespace

std::string fatalReportText(const char* date, const char* file, const char* condition, int line,
                            const char* time, const char* message) {
  std::string text = REPORT_INTRODUCTION;
  text += "\n__DATE__ ";
  text += date;
  text += "\n__FILE__ ";
  text += file;
  text += "\n__LINE__ ";
  text += intToString(line);
  text += "\n__TIME__ ";
  text += time;
  text += "\nProgram version: ";
  text += programVersion;
  // A null condition or message drops its label too; date, file and time are appended untested and
  // must not be null.
  if (condition != nullptr) {
    text += "\nCondition: ";
    text += condition;
  }
  if (message != nullptr) {
    text += "\nMessage: ";
    text += message;
  }
  text += "\n";
  return text;
}

void showErrorMessage(const std::string& text) {
  // Flushing standard output first puts earlier program output ahead of the error when both go to
  // the same terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "ERROR : %s\n", text.c_str());
  std::fflush(stderr);
}

void setFatalEndHandler(FatalEndHandler handler) { fatalEndHandler = handler; }

void setThreadFatalDeferHandler(FatalDeferHandler handler) { threadFatalDeferHandler = handler; }

void endWithFatalReport(const std::string& report) {
  showErrorMessage(report);
  // A handler that leaves by unwinding skips the exit; one that returns lets the process end with
  // status 1.
  if (fatalEndHandler != nullptr) fatalEndHandler();
  std::exit(1);
}

void fatalError(const char* date, const char* file, const char* condition, int line,
                const char* time, const char* message) {
  const std::string report = fatalReportText(date, file, condition, line, time, message);
  // If the handler returns, the report is shown here and the process ends as it does without a
  // handler.
  if (threadFatalDeferHandler != nullptr) threadFatalDeferHandler(report);
  endWithFatalReport(report);
}
