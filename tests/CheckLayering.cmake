# Fails when a source of a lower layer includes a header of a layer above it. The layers, from
# the bottom: model, core/engine, core/adapter, widgets, panels, library, mainwindow. The model
# sees only itself and the engine the model, and neither sees JUCE's user-interface modules;
# the adapter sees nothing of the user interface; each user-interface folder sees the ones below
# it.
#     cmake -DSOURCE_DIR=<folder holding the layers' folders> -P CheckLayering.cmake
# Each rule: the folder, then the starts of include paths its sources must not use.
set(rules
    "model|\"core/|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/|<juce_gui_|<juce_graphics|<juce_audio_processors|<juce_audio_devices|<juce_events"
    "core/engine|\"core/adapter/|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/|<juce_gui_|<juce_graphics|<juce_audio_processors|<juce_data_structures"
    "core/adapter|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/"
    "widgets|\"panels/|\"library/|\"mainwindow/"
    "panels|\"library/|\"mainwindow/"
    "library|\"mainwindow/")

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "no folder to check: SOURCE_DIR is '${SOURCE_DIR}'")
endif()

# Widgets are drawn from what their owners hand them: nothing of the core.
list(APPEND rules "widgets|\"core/")

set(failures "")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts layer)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            foreach(forbidden ${parts})
                string(FIND "${line}" "${forbidden}" found)
                if(NOT found EQUAL -1)
                    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                    list(APPEND failures "${name}: ${line}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

# The user interface talks to the plug-in through EditorController: only the editor and the
# main component include the processor itself.
set(processor_header "\"core/adapter/VelkorAudioProcessor.h\"")
set(processor_users "(^|/)mainwindow/MainComp[^/]*$|(^|/)VelkorAudioProcessorEditor\\.(h|cpp)$")
foreach(layer widgets panels library mainwindow)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source ${sources})
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        if(NOT name MATCHES "${processor_users}")
            file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
            foreach(line ${includes})
                string(FIND "${line}" "${processor_header}" found)
                if(NOT found EQUAL -1)
                    list(APPEND failures "${name}: ${line}")
                endif()
            endforeach()
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
