// The file instance of StreamOps: the library's file thunks, with the file
// handle carried in the context.
#include "engine/core/files/file_table.h"
#include "engine/core/files/streams.h"

#include <cstdint>

// The handle's value itself travels as the pointer, so nothing is allocated and the context must
// not be dereferenced. Going through intptr_t keeps the sign of a negative archive handle, and
// FileHandleOfStreamContext gets the same int back.
void* FileStreamContext(int fileHandle) { return reinterpret_cast<void*>(static_cast<intptr_t>(fileHandle)); }

int FileHandleOfStreamContext(void* context) { return static_cast<int>(reinterpret_cast<intptr_t>(context)); }

namespace {

// Calls go through the thunks, so a stream follows the table in force at that moment.
int Tell(void* context) { return TellLibraryFile(FileHandleOfStreamContext(context)); }
int Seek(void* context, int offset, int origin) {
  return SeekLibraryFile(FileHandleOfStreamContext(context), offset, origin);
}
size_t Read(void* buffer, size_t elementSize, size_t count, void* context) {
  return ReadLibraryFile(buffer, elementSize, count, FileHandleOfStreamContext(context));
}
int Eof(void* context) { return QueryLibraryFileEof(FileHandleOfStreamContext(context)); }
int Idle(void* context) { return IsLibraryFileIdle(FileHandleOfStreamContext(context)); }
int Close(void* context) { return CloseLibraryFile(FileHandleOfStreamContext(context)); }

// The initialisers are positional, so their order must stay that of StreamOps.
constexpr StreamOps kFileStreamOps = {Tell, Seek, Read, Eof, Idle, Close};

}  // namespace

const StreamOps* GetFileStreamOps() { return &kFileStreamOps; }
