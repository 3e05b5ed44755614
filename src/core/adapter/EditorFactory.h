// The maker of the editor window: declared for the processor, defined by the user interface.
#pragma once

namespace juce { class AudioProcessor; class AudioProcessorEditor; }
class EditorController;

/** A new editor window for the processor, which the host owns. The window sees the plug-in
    through the controller the processor hands it, which outlives the window. The window is
    part of the user interface, a layer above the adapter: the adapter calls this declaration
    and includes nothing of the interface; the user-interface library defines it, and every
    program that links the adapter links that library too. Message thread, under the message
    manager's lock.
*/
juce::AudioProcessorEditor* createVelkorEditor (juce::AudioProcessor&, EditorController&);
