#pragma once
// The bytes of the files the build command writes, for the build and preview commands.

#include <cstdint>
#include <vector>

#include "art/catalog.h"

namespace pelicarto::forge {

std::vector<uint8_t> ImageFileBytes(const TImageAsset& asset);
std::vector<uint8_t> ModelFileBytes(const TModelAsset& asset);

}  // namespace pelicarto::forge
