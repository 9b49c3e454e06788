// The picture files, written from cairo image surfaces (CAIRO_FORMAT_ARGB32).
#pragma once
#include <cairo.h>
#include <string>

// A 24-bit bottom-up BMP of an opaque surface. False when the file cannot be written.
bool WriteBmp(const std::string& path, cairo_surface_t* surface);
// A one-image ICO of a 32 x 32 surface: 24-bit colour and a mask for its transparent pixels.
bool WriteIcon(const std::string& path, cairo_surface_t* surface);
bool WritePng(const std::string& path, cairo_surface_t* surface);
