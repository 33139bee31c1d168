#include "screens/Init.h"

ShapeTable gIconShapes[kShapeNameCapacity];
