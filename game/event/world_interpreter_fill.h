// Fills the world's interpreter link with the event layer's runners.
#pragma once

void FillWorldInterpreterLink();
