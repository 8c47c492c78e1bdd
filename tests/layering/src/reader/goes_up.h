#include "drawing/world_circles.h"
