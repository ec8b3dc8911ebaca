#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Lets GoogleTest print framework values in failure messages instead of their bytes.
namespace juce
{
    inline void PrintTo (const String& s, std::ostream* os)      { *os << '"' << s << '"'; }
    inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{ \"" << a.joinIntoString ("\", \"") << "\" }"; }
}
