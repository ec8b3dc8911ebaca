# The LV2 bundle (Vantaro.lv2).

# Debian's framework defines a default LV2 URI (the plug-in's name) before it reads the one juce_add_plugin
# generates, so the LV2URI given there is ignored. Defining it on the shared code reaches every wrapper: the LV2
# one takes our URI, and the others no longer warn that the default is used.
target_compile_definitions(Vantaro PUBLIC JucePlugin_LV2URI="${VANTARO_LV2_URI}")

# The host-level tests load the bundle through the framework's LV2 hosting, as an LV2 host does.
target_compile_definitions(Vantaro PUBLIC JUCE_PLUGINHOST_LV2=1)

# Where the bundle lands: the .so and the .ttl files the framework's helper writes after the link.
set(VANTARO_LV2_BUNDLE
    "$<TARGET_GENEX_EVAL:Vantaro_LV2,$<TARGET_PROPERTY:Vantaro_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
