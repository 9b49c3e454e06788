#include "rules/settings.h"

Settings settings = {Normal, Shapes, 0, "", ""};
