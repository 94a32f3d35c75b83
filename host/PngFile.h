#pragma once

#include "ViewWindow.h"

#include <string>

namespace host
{
// An 8-bit RGB PNG through libpng.
bool writePng (const std::string& path, const RgbImage&);
} // namespace host
