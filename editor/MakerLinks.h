#pragma once

// The maker's addresses, shown and opened by the settings page. They stay on the reserved example domain until
// the maker publishes real ones; change them here and nowhere else.
namespace MakerLinks
{
    inline constexpr const char* website = "https://vantaro.example/";
    inline constexpr const char* donation = "https://vantaro.example/donate";
}
