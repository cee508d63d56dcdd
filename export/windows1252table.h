#pragma once

#include <cstdint>
#include <span>

namespace tarvello {

/// One entry of the Windows-1252 best-fit table: a UTF-16 code unit and the byte written for it.
struct Windows1252Mapping
{
    char16_t code;
    std::uint8_t byte;
};

/// The generated table (windows1252table.cpp), sorted by code unit without duplicates.
std::span<const Windows1252Mapping> Windows1252Table();

} // namespace tarvello
