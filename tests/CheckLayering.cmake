# Fails when a source of a lower layer includes a header of a layer above it. The layers, from
# the bottom: model, core/engine, core/access, core/adapter, widgets, panels, library,
# mainwindow. The model sees only itself and the engine the model, and neither sees JUCE's
# user-interface modules; the adapter sees nothing of the user interface; each user-interface
# folder sees the ones below it.
#
# The user interface reaches the plug-in only through the editor's interfaces (core/access):
# of the core it includes those, the few value types they name, and the adapter's editor
# declarations (sizes, the preset state layouts, the editor's maker); never the controller
# state, a service or the processor. The interfaces themselves see only those value types of
# the engine.
#     cmake -DSOURCE_DIR=<folder holding the layers' folders> -P CheckLayering.cmake
# Each rule: the folder, then the starts of include paths its sources must not use.
set(rules
    "model|\"core/|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/|<juce_gui_|<juce_graphics|<juce_audio_processors|<juce_audio_devices|<juce_events"
    "core/engine|\"core/access/|\"core/adapter/|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/|<juce_gui_|<juce_graphics|<juce_audio_processors|<juce_data_structures"
    "core/access|\"core/adapter/|\"widgets/|\"panels/|\"mainwindow/|\"library/|\"resources/|<juce_gui_|<juce_graphics"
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

# What of the core the user interface and the editor's interfaces may include: the interfaces,
# the engine's value types that the interfaces name, and (the user interface alone) the
# adapter's editor declarations. The library's file helpers keep no state of the plug-in and
# are read by the library files.
set(value_types "\"core/engine/(StateEvent|BankTransferKind|MidiDelayMode|MidiCntrStateListener)\\.h\"")
set(file_helpers "\"core/engine/(FileReading|FolderLock|writeBlockToFile|PendingChanges)\\.h\"")
set(editor_declarations "\"core/adapter/(EditorSize|PluginState|EditorFactory)\\.h\"")
set(interfaces "\"core/access/")

# Names each include of the core in the layer's sources that the pattern does not allow.
function(check_core_includes layer allowed)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"core/")
        foreach(line ${includes})
            if(NOT line MATCHES "${allowed}")
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                list(APPEND failures "${name}: ${line}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_core_includes(core/access "${interfaces}|${value_types}")
check_core_includes(panels "${interfaces}|${value_types}|${editor_declarations}")
check_core_includes(library "${interfaces}|${value_types}|${editor_declarations}|${file_helpers}")
check_core_includes(mainwindow "${interfaces}|${value_types}|${editor_declarations}")

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
