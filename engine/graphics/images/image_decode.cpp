/*
 * Finds the decoder for a stream by trying each in turn.
 */
#include "engine/graphics/images/image_codecs.h"

const ImageDecoder ImageLoaderTable[] = {DecodeBmpImage, LoadJpegImage,  LoadPngImage, DecodeRawBgraImage,
                                         DecodeTgaImage, DecodeDdsImage, nullptr};

int DecodeImageStream(const StreamOps* ops, void* context, GraphImage* image) {
  for (const ImageDecoder* decoder = ImageLoaderTable; *decoder != nullptr; ++decoder) {
    // A refusing decoder may stop anywhere; a failed rewind ends the search.
    if (ops->seek(context, 0, 0) != 0) return -1;
    if ((*decoder)(ops, context, image) == 0) return 0;
  }
  return -1;
}
