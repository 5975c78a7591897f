// The library log "Log.txt": every line stamped with the milliseconds since
// the log began, indented with TABs, ended with CR LF, Shift-JIS untouched.
// The writers return -1, the library's failure value, so failing operations
// return the writer's result as their own.
#pragma once

int CreateLogFile();
int WriteLogText(const char* text);
int WriteLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
int IncreaseLogIndent();
int DecreaseLogIndent();
int EnableLogOutput(int flag);
