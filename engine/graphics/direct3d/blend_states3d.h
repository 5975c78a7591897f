// Blend modes, blend graphs and the vertex colour as Direct3D alpha states
// and texture-stage blocks.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"

struct GraphRecord;

// Works out and sends the blend and stage states of the record: 0, or -1
// when nothing was to be done or without a record.
int ApplyBlendStates3D(int record);
// Recomputes the vertex colour word from the blend mode, parameter and
// bright colour.
int UpdateDiffuseColor3D();
// Installs (graph) or removes (null) the blend graph.
int ApplyBlendGraph3D(const GraphRecord* graph, int threshold, int borderRange);
