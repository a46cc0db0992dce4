// The board page the server serves at "/": its HTML, script and style, built into the program
// from server/page/ (no inline script or style, so it runs under a strict Content-Security-Policy).
#pragma once

#include <span>
#include <string_view>

namespace server {

struct Asset {
    std::string_view path, type, text;
};
std::span<const Asset> page_assets();

}  // namespace server
