// One frame of the game scene: a pending map change, the updates of the
// world, the interpreter, the windows, pictures, sound and screen effects in
// their fixed order, and, when the frame is to be drawn, every layer in its
// fixed order and the present. The services are called through the frame
// steps (frame_steps.h).
#pragma once

struct GameScene;

void RunFrame(GameScene& scene);
// Carries out the system state's transfer: the destination map loaded when
// it is not the current one (its failure leaves scene -1), the hero placed,
// the pages refreshed; after a new map the graphics are released and the
// sprites made again; then the followers gather and input is sampled.
void PerformTransfer(GameScene& scene);
// New sprites for the hero, each follower and each map event, a new tile
// renderer, panorama and fog.
void RebuildSceneSprites(GameScene& scene);
