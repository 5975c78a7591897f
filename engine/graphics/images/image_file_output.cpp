/*
 * Turns an image into packed RGB rows for an encoder and writes the encoder's finished bytes to
 * disk.
 */
#include "engine/graphics/images/image_file_output.h"

#include "engine/core/library/heap.h"
#include "engine/graphics/graphs/graph_image.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

int WriteImageFile(const char* fileName, const std::vector<uint8_t>& bytes) {
  // An existing file is emptied here, before the new bytes are written.
  HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return -1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
  CloseHandle(file);
  // A short write counts as a failure too.
  return ok && written == bytes.size() ? 0 : -1;
}

uint8_t** AllocRgbRows(const GraphImage& image) {
  const size_t rowBytes = static_cast<size_t>(image.width) * 3;
  // The pointers come first, at the aligned start of the block. With 8-byte pointers, a 5 x 2
  // image has 16 bytes of pointers and its rows at offsets 16 and 31.
  const size_t pointers = sizeof(uint8_t*) * static_cast<size_t>(image.height);
  auto* block = static_cast<uint8_t*>(AllocMemory(pointers + rowBytes * image.height, __FILE__, __LINE__));
  if (block == nullptr) return nullptr;
  auto** rows = reinterpret_cast<uint8_t**>(block);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = block + pointers + rowBytes * y;
    rows[y] = row;
    for (int x = 0; x < image.width; ++x) {
      int r = 0, g = 0, b = 0;
      GetGraphImagePixel(image, x, y, &r, &g, &b, nullptr);
      row[3 * x] = static_cast<uint8_t>(r);
      row[3 * x + 1] = static_cast<uint8_t>(g);
      row[3 * x + 2] = static_cast<uint8_t>(b);
    }
  }
  return rows;
}
