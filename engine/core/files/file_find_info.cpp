/*
 * Converts a system find record into a FileFindInfo, passing both of its timestamps through
 * FileTimeToLocalDate.
 */
#include "engine/core/files/file_find_info.h"

#include "platform/kernel/kernel.h"

#include <cstring>

void FileTimeToLocalDate(const FILETIME& time, int date[6]) {
  SYSTEMTIME local{};
  // Zeroing again drops whatever a failed conversion left behind, so the six ints all become 0.
  if (!FileTimeToLocalSystemTime(&time, &local)) local = SYSTEMTIME{};
  date[0] = local.wYear;
  date[1] = local.wMonth;
  date[2] = local.wDay;
  date[3] = local.wHour;
  date[4] = local.wMinute;
  date[5] = local.wSecond;
}

void FillFileFindInfo(const WIN32_FIND_DATAA& data, FileFindInfo* info) {
  static_assert(sizeof(info->name) == sizeof(data.cFileName));
  std::memcpy(info->name, data.cFileName, sizeof(info->name));
  // The copy takes the whole array, so the last byte is forced to null to keep the name
  // terminated.
  info->name[sizeof(info->name) - 1] = '\0';
  info->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  info->sizeLow = static_cast<int>(data.nFileSizeLow);
  info->sizeHigh = static_cast<int>(data.nFileSizeHigh);
  FileTimeToLocalDate(data.ftCreationTime, info->creationDate);
  FileTimeToLocalDate(data.ftLastWriteTime, info->lastWriteDate);
}
