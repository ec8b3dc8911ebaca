/*
 * Builds the path of the binary from the bundle's own name and picks which path the hosting gets;
 * neither function checks that the file exists.
 */
#include "tools/hostkit/ModuleLocation.h"

juce::File findModuleBinary (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // The inner file keeps the bundle's extension: Foo.vst3 holds Contents/x86_64-win/Foo.vst3.
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
   #else
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
   #endif
}

juce::File hostingPathFor (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    return findModuleBinary (bundle);
   #else
    return bundle;
   #endif
}
