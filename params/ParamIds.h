#pragma once

// The effect parameters' IDs. They name the entries of saved projects and preset files and are hashed into
// the numeric IDs hosts store with automation: never rename one.
namespace ParamIds
{
    inline constexpr const char* size           = "size";
    inline constexpr const char* density        = "density";
    inline constexpr const char* spray          = "spray";
    inline constexpr const char* regen          = "regen";
    inline constexpr const char* blend          = "blend";
    inline constexpr const char* reverse        = "reverse";
    inline constexpr const char* feedbackMode   = "feedbackMode";
    inline constexpr const char* damp           = "damp";
    inline constexpr const char* drive          = "drive";
    inline constexpr const char* fall           = "fall";
    inline constexpr const char* contentionMode = "contentionMode"; // shown to users as "clip mode"
    inline constexpr const char* level          = "level";
    inline constexpr const char* stfu           = "stfu";
}
