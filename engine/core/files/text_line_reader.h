// Reading text files line by line through the file function table.
#pragma once

// Reads the next line (without its CR LF) into buffer as NUL-terminated
// Shift-JIS, at most size - 1 bytes; a longer line comes back in pieces that
// never split a double-byte character. Returns the length, or -1 once the file
// is exhausted. The body of ApiReadTextLine.
int ReadTextLine(char* buffer, int size, int handle);
