// The program's icon: the four shapes on a dark rounded plate, drawn at any size.
#pragma once
#include <cairo.h>

void DrawIcon(cairo_t* cr, double size);
