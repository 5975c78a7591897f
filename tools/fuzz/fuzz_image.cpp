// Fuzzes the image decoders as graphs are loaded: the whole decoder table
// over one file (BMP, TGA, DDS, raw BGRA, PNG, JPEG). A decoded image must
// be whole (its rows within its block, the sanitizers watch), and no file
// may cost more than what its bytes can describe (compressed and run-length
// pixels expand by design, up to 1032 bytes a byte times the 32-bit
// expansion of 1-bit pixels).
#include "engine/core/files/streams.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/images/image_codecs.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WithinCostFromMemory(
      data, size,
      [](MemoryStream* stream) {
        GraphImage image{};
        if (DecodeImageStream(GetMemoryStreamOps(), stream, &image) == 0) {
          if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
              image.pitch < image.width * image.format.bytesPerPixel) {
            __builtin_trap();
          }
          volatile uint8_t last = image.pixels[static_cast<size_t>(image.height) * image.pitch - 1];
          (void)last;
        }
        FreeGraphImage(&image);
      },
      34000);
  return 0;
}
