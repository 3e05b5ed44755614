// The editor's sizes: the one its layout is drawn for, the first window's, and the window's limits.
#pragma once

struct EditorSize
{
    /** The size every panel's unscaled geometry is given for; the scale is width / this. */
    static constexpr int unscaledWidth = 1191;
    static constexpr int unscaledHeight = 700;

    /** The first window on a screen whose usable width is less than the unscaled width. */
    static constexpr int smallWidth = 1012;
    static constexpr int smallHeight = 595;

    static constexpr int minWidth = 452, maxWidth = 1429, minHeight = 150, maxHeight = 1046;

    /** Width over height of every window: the layout's own, so that the keyboard drawer's
        handle always sits on the window's bottom edge.
    */
    static constexpr double aspectRatio = (double) unscaledWidth / (double) unscaledHeight;
};
