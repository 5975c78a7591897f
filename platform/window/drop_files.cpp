// The file names of one drop, handed to the window as WM_DROPFILES.
#include "platform/sjis.h"
#include "platform/window/window_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

struct DropList {
  std::vector<std::string> names;  // Shift-JIS, or the raw UTF-8 bytes
};

HDROP NewDropList() { return new (std::nothrow) DropList(); }

void AddDroppedFile(HDROP drop, const char* utf8Path) {
  if (!drop || !utf8Path) return;
  std::string name;
  if (!TryUtf8ToSjis(utf8Path, name)) name = utf8Path;  // the path resolver also takes raw UTF-8 names
  drop->names.push_back(std::move(name));
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->names.size());
  if (index >= drop->names.size()) return 0;
  const std::string& name = drop->names[index];
  if (buffer && size > 0) {
    const size_t length = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<UINT>(length);
  }
  return static_cast<UINT>(name.size());
}

void DragFinish(HDROP drop) { delete drop; }
