// What the editor keeps across its windows.
#pragma once

/** What the plug-in keeps for the editor while its windows come and go: the window's size
    and scale, whether the About panel was shown, and the bank browser's "Use Loaded Data"
    switch. Message thread only.
*/
class EditorMemory
{
public:
    virtual ~EditorMemory() = default;

    /** The size the next editor window opens with; every resize of a window updates it. */
    virtual int getEditorWidth() const noexcept = 0;
    virtual int getEditorHeight() const noexcept = 0;
    virtual void setEditorSize (int width, int height) noexcept = 0;

    /** The editor's scale (its width over its unscaled width), as its last layout left it. */
    virtual float getEditorScale() const noexcept = 0;
    virtual void setEditorScale (float scale) noexcept = 0;

    /** Whether an editor of this instance has shown the About panel. */
    virtual bool isAboutShown() const noexcept = 0;
    virtual void setAboutShown (bool shown) noexcept = 0;

    /** The bank browser's "Use Loaded Data" switch: a click on a program loads its stored
        bytes into the edit buffer without a program change.
    */
    virtual bool isUsingLoadedData() const noexcept = 0;
    virtual void setUsingLoadedData (bool use) noexcept = 0;
};
