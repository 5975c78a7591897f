// The library log "Log.txt": every line stamped with the milliseconds since
// the log began, indented with TABs, ended with CR LF, Shift-JIS untouched.
// Each text also goes to the debugger output (indentation and text, no
// stamp). The writers return -1, the library's failure value, so failing
// operations return the writer's result as their own.
//
// Settings and state live in SystemRecord::log; library start-up records the
// current folder there as the log folder before CreateLogFile.
#pragma once

// Creates the empty log file (unless the log is off) and starts its clock.
// Returns 1.
int CreateLogFile();
// Appends text to the log; a text without final LF leaves the line open for
// the next one. Returns -1.
int WriteLogText(const char* text);
// Formats into 1024 bytes (longer results are cut), appends "\n" and writes
// the result with WriteLogText. Returns -1.
int WriteLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same without the "\n": the line stays open for the next text.
int WriteLogFormatOpen(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One TAB more (returns 0); one TAB fewer unless at 0 (returns 0).
int IncreaseLogIndent();
int DecreaseLogIndent();
// One TAB more for the lines logged while it lives; the TAB goes at End or,
// at the latest, when the scope is left, on every return.
class LogIndentScope {
public:
  LogIndentScope() { IncreaseLogIndent(); }
  ~LogIndentScope() { End(); }
  LogIndentScope(const LogIndentScope&) = delete;
  LogIndentScope& operator=(const LogIndentScope&) = delete;
  // Back to the outer indent, for the lines that close the step.
  void End() {
    if (open_) DecreaseLogIndent();
    open_ = false;
  }

private:
  bool open_ = true;
};
// flag 0 switches the log off, anything else on. Returns 0.
int EnableLogOutput(int flag);
