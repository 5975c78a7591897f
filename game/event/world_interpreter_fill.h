// Fills the world's interpreter links with the event layer's runners.
#pragma once

void FillWorldInterpreterLinks();
