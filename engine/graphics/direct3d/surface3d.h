// Texture pieces (handle type 6): the rectangles a texture graph is laid out
// in, each showing part of a shared image record that owns one texture.
#pragma once

#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"

#include <cstdint>

constexpr int kSurface3DTableSize = 65536;

struct Surface3DRecord {
  int32_t check;
  int32_t* lostFlag;            // set to 1 when the piece is deleted; may be null
  uint16_t x, y;                // position of the piece in the graph
  uint16_t textureX, textureY;  // position of the piece's pixels inside its image
  int16_t sourceX, sourceY;     // position of the piece's pixels in the graph's source image
  int16_t usedWidth, usedHeight;
  TextureVertex corners[4];  // top-left, top-right, bottom-left, bottom-right
  uint8_t cornerFlags[4];    // 1 when the corner lies on or above the anti-diagonal
  int32_t graph;
  int32_t image;  // one reference held
};

// A new piece; with a piece to share it shows that piece's image at its
// texture position plus (textureX, textureY), else a new texture image of
// textureWidth x textureHeight. -1 without a device, with a full table, or
// when memory or the image runs out.
int AddSurface3DData(int textureWidth, int textureHeight, int x, int y, int usedWidth, int usedHeight, int sourceX,
                     int sourceY, int graph, const Surface3DRecord* share, int textureX, int textureY,
                     const GraphFormatBytes& format);
Surface3DRecord* LookupSurface3D(int handle);
int DeleteSurface3D(int handle);
int CountSurfaces3D();
// Device loss: the texture surfaces of every piece's image released, and
// made again (empty, colour key set); -1 when one could not be made.
int ReleaseAllTextureSurfaces3D();
int RecreateAllTextureSurfaces3D();
// Number of pieces along a length; their sizes into sizes when not null.
int ComputeTexturePieceSizes(int length, int* sizes, int singleTexture);
// Sets the corner flags of a piece for a graph of width x height.
void SetTextureCornerFlags(Surface3DRecord* piece, int width, int height);

int CreateTextureGraph(GraphRecord* graph);
int DeriveSubGraph3D(GraphRecord* graph, int x, int y, int width, int height, const GraphRecord* parent);
int DeleteGraphTextures3D(GraphRecord* graph);
void DeleteAllSurfaces3D();
// Restores the lost texture of each piece's image: the OR of the results
// (-1 when pixels were lost); -1 for an invalid piece or without the
// Direct3D device.
int RestoreGraphTextures3D(const GraphRecord* graph);
// The same for every piece; 0, or -1 without the Direct3D device.
int RestoreAllTextures3D();

// Copies the source rectangle of the image to (destX, destY) of the piece's
// image. 0 or -1.
int UploadImageToTexture(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX, int destY,
                         int handle, int alphaFromColour);
int UploadImageToGraphTextures(const GraphImage& image, const GraphImage* alpha, int x, int y, GraphRecord* graph);
int UploadImageRectToGraph3D(const GraphImage& image, const GraphImage* alpha, const IntRect& rect, int destX,
                             int destY, GraphRecord* graph);
