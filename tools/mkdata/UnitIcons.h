// The unit icon sheets (UnitIcons.cpp): the names of every sheet made and what each shows,
// for the manifest and the contact sheets.
#pragma once
#include <string>
#include <vector>

#include "Raster.h"

// Every icon sheet's name without ".shp", in the order they are made.
std::vector<std::string> UnitIconNames();
// What the sheet shows ("German medium tank"); empty for a name that is not one.
std::string UnitIconPurpose(const std::string& name);
// The family's model drawn large for a scene: w x h, the model's origin at (w / 2, h * 0.6),
// turned to facing (0 .. 15, 0 towards the viewer), pixels per model unit `scale`, outlined,
// without a ground shadow. An unknown family gives an empty canvas.
Canvas RenderUnitPicture(const std::string& family, float facing, float scale, int w, int h);
