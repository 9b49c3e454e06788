#include "storage/settings.h"

Settings settings = {Normal, Shapes, 0, "", ""};
