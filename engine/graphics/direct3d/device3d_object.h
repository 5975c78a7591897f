// The step that start-up and the re-acquire after a device loss share.
#pragma once

// Direct3DState.object from the DirectDraw object: 0, or -1 with its log
// line when there is no DirectDraw object or it gives none.
int QueryDirect3DObject();
