// The controller state's preferences, an ordered list of text items kept in the settings file.
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

/** The controller state's preferences: an ordered list of text items, kept in the
    settings file as "^|item|^" one after the other.

    A loaded list holds numLoadedItems items; a running instance appends numExtraItems more
    and saves them all. Items hold decimal numbers as text unless said otherwise, read with
    the C rule (leading digits; anything else counts as 0).

    The list remembers which items this instance changed since the file was last read or
    written (setItem with a new value), so that a save writes only those over what another
    instance may have stored meanwhile; and which of them somebody chose in this session (the
    musician, the host, the synth), as against those the store put right itself (putItemRight),
    with the value each of those held before, so that a change an ended instance kept goes
    over the store's own, only a chosen one stands over it, and a value only put right goes
    into the file only where the file still holds what was put right.

    Every read and write of an item takes the list's lock, so the message thread and the
    MIDI input thread can both use the list. The lock is never held across file I/O: a save
    takes a snapshot of the items and the changes, writes it without the lock, and then
    forgets only the changes whose items still hold what it wrote, so the MIDI input thread
    never waits for a disk. The audio thread never touches it.
*/
class SettingsList
{
public:
    static constexpr int numLoadedItems = 50;
    static constexpr int numExtraItems = 32;
    static constexpr int numSavedItems = numLoadedItems + numExtraItems;

    // Items with a meaning of their own (the others are carried unchanged).
    static constexpr int versionItem = 0;
    static constexpr int scanRoundItem = 1;
    static constexpr int scanAttemptItem = 2;
    static constexpr int windowWidthItem = 6;
    static constexpr int windowHeightItem = 7;
    static constexpr int thruHostToSynthItem = 8;
    static constexpr int firstStartItem = 10;
    static constexpr int firstUserDelayItem = 11;           // items 11..16, one per sample rate
    static constexpr int midiDelayModeItem = 17;
    static constexpr int userDelayItem = 18;
    static constexpr int midiChannelItem = 42;
    static constexpr int clockItem = 44;
    static constexpr int thruSynthToHostItem = 47;

    /** The value that firstStartItem holds once the first start has set the latency defaults. */
    static constexpr int firstStartDone = 333;

    /** The numLoadedItems default items. */
    static juce::StringArray getDefaults();

    /** The file text of a list: "^|", the item, "|^" for each item, nothing between. */
    static juce::String join (const juce::StringArray& items);

    /** The items found in a file text. From position 0 on, the next "^|" (at a) and the next
        "|^" (at e) are both searched from the same position; when either is missing or e is
        0 the search ends, otherwise the item is the text from a + 2 up to e (empty when e is
        not beyond a + 2) and the next search starts at e + 1. At most maxItems items are
        taken (any number when it is negative).

        Takes time in proportion to the text's length, whatever the text holds.
    */
    static juce::StringArray split (const juce::String& text, int maxItems = -1);

    /** The items of a settings file's text when it is a whole settings list; nothing when
        it is damaged (a changed separator shifts or swallows items while the rest still
        splits). Whole means:
        - the text is exactly what join() makes of its items: nothing before, between or
          after them;
        - numLoadedItems items (the defaults a first start writes) or numSavedItems (what a
          running instance writes);
        - each item of its kind: item 0 a version ("3.0.0": digits first, then digits,
          letters and dots), the window's width and height a whole number or empty, every
          other item a whole number ("-1", "0", "402").
    */
    static std::optional<juce::StringArray> parseFile (const juce::String& text);

    /** Integer value of an item by the C rule: leading blanks and sign, then digits; 0
        when there are none. Numbers beyond the int range give its nearest end.
    */
    static int toInt (const juce::String& item);

    //==============================================================================
    int size() const;
    juce::StringArray getItems() const;

    /** The list becomes these items, as the file holds them: nothing counts as changed. */
    void setItems (const juce::StringArray& newItems);

    /** The item's text; empty past the end. */
    juce::String getItem (int index) const;

    /** The item's integer value; 0 past the end. */
    int getIntItem (int index) const;

    /** Replaces an existing item; an index past the end is ignored. A new value marks the
        item changed, and chosen in this session.
    */
    void setItem (int index, const juce::String& value);

    /** The same for a value the store sets itself (an item it cannot use put in range, the
        first start's defaults): the item is changed, to be saved, but nobody chose it. The
        list keeps what the item held before the first such repair (Snapshot::putRightFrom).
    */
    void putItemRight (int index, const juce::String& value);

    /** Appends count items of that value (not marked changed: a file that lacks them loses
        nothing by it).
    */
    void appendItems (int count, const juce::String& value);

    /** The indices of the items changed since the list was set or a save took them,
        in ascending order.
    */
    juce::Array<int> getChangedItems() const;

    bool hasChanges() const;

    /** The items and the indices of the changed ones, as one. */
    struct Snapshot
    {
        juce::StringArray items;
        juce::Array<int> changed;       // ascending
        juce::Array<int> chosen;        // those of them chosen in this session (setItem), ascending

        // The others were only put right (putItemRight): what each held before, by index.
        std::map<int, juce::String> putRightFrom;
    };

    Snapshot snapshot() const;

    /** A save wrote `saved`, merged from `taken` (the items as the save took them) and what
        the file held: each item that still holds what the save took becomes the saved one
        (another instance's, where this one had not changed it or only put it right) and
        counts as unchanged; an item changed since keeps its value and stays changed (and
        chosen, if it was).
    */
    void adoptSaved (const juce::StringArray& saved, const juce::StringArray& taken);

    /** The lock behind every operation above. Hold it to keep several operations consistent
        with each other (never across file I/O); it is recursive.
    */
    juce::CriticalSection& getLock() const noexcept    { return lock; }

private:
    mutable juce::CriticalSection lock;
    void set (int index, const juce::String& value, bool isChosen);

    juce::StringArray items;
    juce::SortedSet<int> changed;
    juce::SortedSet<int> chosen;                    // within changed
    std::map<int, juce::String> putRightFrom;       // the changed items only put right: what they held
};
