#pragma once
// Image widget: shows one sprite on its object. One widget model serves the whole UI.
#include "platform/image/Texture.h"
#include "platform/ui/Graphic.h"
