#include "core/Fatal.h"

#include <cstdio>
#include <cstdlib>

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

// Given back as a report ends: the exit handlers of the window and sound
// libraries allocate, and must still run when the report is about memory
// running out. Never touched, so it costs address space only.
constexpr size_t MEMORY_RESERVE_BYTES = 1 << 20;
void* memoryReserve = std::malloc(MEMORY_RESERVE_BYTES);

// The report as the pieces it is made of, in order; the text is their
// concatenation. Composing it allocates nothing, so a report still comes out
// when memory is gone.
struct ReportPieces {
  static constexpr int MAX_PIECES = 16;
  const char* pieces[MAX_PIECES];
  int count = 0;
  char lineText[16];

  void add(const char* piece) {
    // Sixteen at most: eleven always, two each for condition and message, the end.
    if (count < MAX_PIECES) pieces[count++] = piece;
  }
};

void composeReport(ReportPieces& report, const char* date, const char* file, const char* condition, int line,
                   const char* time, const char* message) {
  std::snprintf(report.lineText, sizeof report.lineText, "%d", line);
  for (const char* piece :
       {REPORT_INTRODUCTION, "\n__DATE__ ", date, "\n__FILE__ ", file, "\n__LINE__ ",
        static_cast<const char*>(report.lineText), "\n__TIME__ ", time, "\nProgram version: ", programVersion})
    report.add(piece);
  if (condition != nullptr) {
    report.add("\nCondition: ");
    report.add(condition);
  }
  if (message != nullptr) {
    report.add("\nMessage: ");
    report.add(message);
  }
  report.add("\n");
}

FatalContextWriter fatalContextWriter = nullptr;

}  // namespace

std::string fatalReportText(const char* date, const char* file, const char* condition, int line, const char* time,
                            const char* message) {
  ReportPieces report;
  composeReport(report, date, file, condition, line, time, message);
  std::string text;
  for (int i = 0; i < report.count; ++i) text += report.pieces[i];
  return text;
}

void showErrorMessage(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "ERROR : %s\n", text.c_str());
  std::fflush(stderr);
}

void setFatalEndHandler(FatalEndHandler handler) { fatalEndHandler = handler; }

FatalEndHandler getFatalEndHandler() { return fatalEndHandler; }

FatalDeferHandler setThreadFatalDeferHandler(FatalDeferHandler handler) {
  const FatalDeferHandler previous = threadFatalDeferHandler;
  threadFatalDeferHandler = handler;
  return previous;
}

void setFatalContextWriter(FatalContextWriter writer) { fatalContextWriter = writer; }

namespace {

[[noreturn]] void endProcess() {
  if (fatalEndHandler != nullptr) fatalEndHandler();
  std::free(memoryReserve);
  memoryReserve = nullptr;
  std::exit(1);
}

}  // namespace

void endWithFatalReport(const std::string& report) {
  showErrorMessage(report);
  endProcess();
}

void fatalError(const char* date, const char* file, const char* condition, int line, const char* time,
                const char* message) {
  // A worker hands its report to the thread it works for (which shows it in
  // order); that path may allocate, as the worker's own work did.
  if (threadFatalDeferHandler != nullptr)
    threadFatalDeferHandler(fatalReportText(date, file, condition, line, time, message));
  std::fflush(stdout);
  if (fatalContextWriter != nullptr) fatalContextWriter(condition, message);
  // The same bytes as showErrorMessage(fatalReportText(...)), written piece
  // by piece: standard error is unbuffered and nothing here allocates.
  ReportPieces report;
  composeReport(report, date, file, condition, line, time, message);
  std::fputs("ERROR : ", stderr);
  for (int i = 0; i < report.count; ++i) std::fputs(report.pieces[i], stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  endProcess();
}
