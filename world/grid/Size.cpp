/*
 * Writes a size as text: 3 by 4 gives "3,4".
 */
#include "world/grid/Size.h"

std::string Size::ToString() const { return std::to_string(Width) + "," + std::to_string(Height); }
