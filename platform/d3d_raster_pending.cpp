// Until the rasteriser's loops are in: draws are checked and recorded by the
// device, and nothing is drawn.
#include "platform/d3d_internal.h"

int RasterVertexSize(DWORD fvf) {
  return fvf == kRasterColorVertex ? 20 : fvf == kRasterTexturedVertex ? 28 : fvf == kRasterTwoTextureVertex ? 40 : 0;
}

HRESULT RasterDrawPrimitive(const RasterState&, const RasterTarget&, D3DPRIMITIVETYPE, DWORD, const void*, DWORD) {
  return DD_OK;
}

HRESULT RasterDrawIndexedPrimitive(const RasterState&, const RasterTarget&, D3DPRIMITIVETYPE, DWORD, const void*, DWORD,
                                   const WORD*, DWORD) {
  return DD_OK;
}
