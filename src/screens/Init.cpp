#include "screens/Init.h"

#include <cstdlib>
#include <cstring>

bool LoadIconShapes() {
    for (ShapeTable& t : gIconShapes) {
        std::free(t.data);
        t = ShapeTable{};
    }
    std::memset(gShapeNameIndex, 0, sizeof gShapeNameIndex);
    gShapeNameCount = 0;
    BuildShapeNameIndex();
    // The icon shape files themselves are read here once the shape reader is in.
    AssignEquipmentShapes();
    return true;
}
