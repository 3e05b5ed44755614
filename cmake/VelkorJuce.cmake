# Helpers for compiling JUCE's modules once into a static library.
#
# The module targets are INTERFACE libraries whose sources compile into every target that
# links them, so they are linked PRIVATE here and their include directories and definitions
# are re-exported. Debian's JUCE uses the system libpng/libjpeg, which only plug-in targets get
# by themselves: the library links them itself.

set(VELKOR_JUCE_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

# velkor_add_juce_library(<name> MODULES <juce modules...>) compiles those modules and the ones
# they depend on.
function(velkor_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
    list(TRANSFORM ARG_MODULES PREPEND juce::)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC  juce::juce_recommended_config_flags juce::juce_recommended_warning_flags
                juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${name}
        PUBLIC    ${VELKOR_JUCE_DEFINITIONS}
        INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name}
        INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    # GCC 12 reports false dangling-pointer warnings inside JUCE's listener lists.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

function(velkor_set_app_properties name)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# velkor_add_juce_api(<name> <juce library> OBJECTS_FROM <default library>): an interface target
# with the compile flags of a JUCE library made above, but none of its objects: code that
# builds against it can use only that library's modules, and a program that takes the objects
# from that library proves that nothing else is needed.
#
# The objects come from the JUCE library of the program that links the code: the default one,
# or the one the program names with velkor_use_juce_library. The interface names that library
# as a link dependency, so that CMake puts it after every archive that calls into JUCE: a
# linker searches a static archive once, where it stands on the line, for what is undefined
# by then. (Whether the JUCE objects an archive needs were pulled in earlier by something else
# differs between Debug and Release, where more is inlined.)
function(velkor_add_juce_api name juce_library)
    cmake_parse_arguments(ARG "" "OBJECTS_FROM" "" ${ARGN})
    add_library(${name} INTERFACE)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${juce_library},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${juce_library},INCLUDE_DIRECTORIES>)
    target_link_libraries(${name} INTERFACE juce::juce_recommended_config_flags juce::juce_recommended_warning_flags
        "$<LINK_ONLY:$<IF:$<BOOL:$<TARGET_PROPERTY:VELKOR_JUCE_LIBRARY>>,$<TARGET_PROPERTY:VELKOR_JUCE_LIBRARY>,${ARG_OBJECTS_FROM}>>")
endfunction()

# velkor_use_juce_library(<program> <juce library>): the program takes JUCE's objects from that
# library, also for the code it links that builds against a JUCE interface (velkor_add_juce_api).
function(velkor_use_juce_library program juce_library)
    set_target_properties(${program} PROPERTIES VELKOR_JUCE_LIBRARY ${juce_library})
endfunction()
