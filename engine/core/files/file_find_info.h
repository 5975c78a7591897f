// Filling FileFindInfo records from what the system reports of a folder entry.
#pragma once

#include "engine/core/files/file_table.h"
#include "platform/files/files.h"

// The file time as six ints of local time: year, month, day, hour, minute,
// second. A time the system cannot convert gives six zeros.
void FileTimeToLocalDate(const FILETIME& time, int date[6]);
// Name, directory flag, size and the creation and last-write dates.
void FillFileFindInfo(const WIN32_FIND_DATAA& data, FileFindInfo* info);
