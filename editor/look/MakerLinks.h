#pragma once

// The maker's addresses, shown and opened by the settings page. The website is set once in the build
// (cmake/Plugin.cmake), where the LV2 URI is made from it too.
namespace MakerLinks
{
    inline constexpr const char* website = VANTARO_WEBSITE;
    inline constexpr const char* donation = VANTARO_WEBSITE "donate";
}
