/*
 * Holds the one loaded map, all zero until it is filled.
 */
#include "world/Map.h"

GameMap gGameMap;
