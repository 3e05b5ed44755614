// The settings list: its defaults, its file text and its items under one lock.
#include "core/engine/SettingsList.h"

namespace
{
// The characters containsOnly allows in a whole number once its sign is removed.
const char* const digits = "0123456789";

bool isDigit (juce::juce_wchar c) noexcept      { return c >= '0' && c <= '9'; }

// "-1", "0", "402": an optional minus sign and at least one digit, nothing else.
bool isWholeNumber (const juce::String& item)
{
    // Only one leading minus is removed, so "--1", "-" and "+1" all fail.
    const auto number = item.startsWithChar ('-') ? item.substring (1) : item;
    return number.isNotEmpty() && number.containsOnly (digits);
}

// "3.0.0": a digit, then digits, letters and dots.
bool isVersion (const juce::String& item)
{
    return isDigit (item[0])
        && item.containsOnly ("0123456789.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

bool isOfItsKind (int index, const juce::String& item)
{
    switch (index)
    {
        case SettingsList::versionItem:         return isVersion (item);
        case SettingsList::windowWidthItem:
        // An empty width or height passes, as getDefaults writes both empty.
        case SettingsList::windowHeightItem:    return item.isEmpty() || isWholeNumber (item);
        default:                                return isWholeNumber (item);
    }
}
} // namespace

juce::StringArray SettingsList::getDefaults()
{
    juce::StringArray defaults;
    // Nine items are set here at indices 0..8; the loop below fills indices 9..49 with "0".
    defaults.add ("3.0.0");
    defaults.add ("-1");
    defaults.add ("-1");
    defaults.add ("-1");
    defaults.add ("100");
    defaults.add ("0");
    defaults.add ({});      // window width
    defaults.add ({});      // window height
    defaults.add ("1");

    while (defaults.size() < numLoadedItems)
        defaults.add ("0");

    return defaults;
}

juce::String SettingsList::join (const juce::StringArray& list)
{
    juce::String text;

    for (auto& item : list)
        text << "^|" << item << "|^";

    return text;
}

juce::StringArray SettingsList::split (const juce::String& text, int maxItems)
{
    // Worked on as an array of characters, with each marker's next position remembered: a
    // position found from an earlier start is still the next one from any later start up to
    // it, so each marker is searched for over the text once in all.
    std::vector<juce::juce_wchar> chars;
    chars.reserve ((size_t) text.length() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.push_back (p.getAndAdvance());

    const auto size = chars.size();
    // This zero lies past size, outside every search, because findFrom stops where no second
    // character follows.
    chars.push_back (0);

    constexpr size_t notFound = std::numeric_limits<size_t>::max();

    const auto findFrom = [&] (size_t from, juce::juce_wchar first, juce::juce_wchar second)
    {
        for (auto i = from; i + 1 < size; ++i)
            if (chars[i] == first && chars[i + 1] == second)
                return i;

        return notFound;
    };

    juce::StringArray found;
    // Example: "^|a|^^|b|^" finds start 0 and end 3, giving "a"; the search resumes at 4 and finds
    // start 5 and end 8, giving "b"; from 9 there is no "^|", so the loop ends.
    auto start = findFrom (0, '^', '|');
    auto end = findFrom (0, '|', '^');

    while ((maxItems < 0 || found.size() < maxItems)
           && start != notFound && end != notFound && end != 0)
    {
        // When end is not beyond start + 2 the item is empty, as for "^||^" or for a "|^" found
        // before the next "^|".
        if (end > start + 2)
            found.add (juce::String (juce::CharPointer_UTF32 (chars.data() + start + 2),
                                     juce::CharPointer_UTF32 (chars.data() + end)));
        else
            found.add ({});

        // A marker already found at or after this position is kept instead of being searched for
        // again.
        const auto position = end + 1;

        if (start < position)
            start = findFrom (position, '^', '|');

        if (end < position)
            end = findFrom (position, '|', '^');
    }

    return found;
}

std::optional<juce::StringArray> SettingsList::parseFile (const juce::String& text)
{
    // One item more than a whole list holds is enough to refuse a longer one.
    auto items = split (text, numSavedItems + 1);

    // Both lengths are accepted; items past numLoadedItems are checked as whole numbers like the
    // rest.
    if (items.size() != numLoadedItems && items.size() != numSavedItems)
        return std::nullopt;

    for (int i = 0; i < items.size(); ++i)
        if (! isOfItsKind (i, items[i]))
            return std::nullopt;

    // The round trip refuses stray text: "x^|a|^" splits to "a" but joins to "^|a|^".
    if (join (items) != text)
        return std::nullopt;

    return items;
}

int SettingsList::toInt (const juce::String& item)
{
    auto p = item.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Saturates instead of overflowing: a corrupt file can hold any number of digits.
    juce::int64 value = 0;

    // Value is capped at INT_MAX + 1, so "-2147483648" gives exactly INT_MIN while longer runs of
    // digits stop growing; the sign is applied afterwards, and jlimit brings +2147483648 down to
    // INT_MAX.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = juce::jmin (value * 10 + (c - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               negative ? -value : value);
}

int SettingsList::size() const
{
    const juce::ScopedLock sl (lock);
    return items.size();
}

juce::StringArray SettingsList::getItems() const
{
    const juce::ScopedLock sl (lock);
    return items;
}

void SettingsList::setItems (const juce::StringArray& newItems)
{
    const juce::ScopedLock sl (lock);
    items = newItems;
    // The new items count as what the file holds, so every change record is dropped with them.
    changed.clear();
    chosen.clear();
    putRightFrom.clear();
}

juce::String SettingsList::getItem (int index) const
{
    const juce::ScopedLock sl (lock);
    return items[index];
}

int SettingsList::getIntItem (int index) const
{
    return toInt (getItem (index));
}

void SettingsList::setItem (int index, const juce::String& value)
{
    set (index, value, true);
}

void SettingsList::putItemRight (int index, const juce::String& value)
{
    set (index, value, false);
}

void SettingsList::set (int index, const juce::String& value, bool isChosen)
{
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (index, items.size()) && items[index] != value)
    {
        // What the first repair of an item that was as read put right.
        if (! isChosen && ! changed.contains (index))
            putRightFrom[index] = items[index];

        items.set (index, value);
        changed.add (index);

        if (isChosen)
        {
            chosen.add (index);
            putRightFrom.erase (index);
        }
    }
}

void SettingsList::appendItems (int count, const juce::String& value)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < count; ++i)
        items.add (value);
}

juce::Array<int> SettingsList::getChangedItems() const
{
    const juce::ScopedLock sl (lock);
    juce::Array<int> indices;

    for (auto index : changed)
        indices.add (index);

    return indices;
}

bool SettingsList::hasChanges() const
{
    const juce::ScopedLock sl (lock);
    return ! changed.isEmpty();
}

void SettingsList::adoptSaved (const juce::StringArray& saved, const juce::StringArray& taken)
{
    const juce::ScopedLock sl (lock);

    // Only indices present in all three lists are compared.
    for (int i = 0; i < juce::jmin (items.size(), taken.size(), saved.size()); ++i)
    {
        // Example: the save took "5" and wrote "7" from the file; the item still holds "5", so it
        // becomes "7" and unchanged. Had it been set to "9" meanwhile, it would keep "9" and stay
        // changed.
        if (items[i] == taken[i])
        {
            items.set (i, saved[i]);
            changed.removeValue (i);
            chosen.removeValue (i);
            putRightFrom.erase (i);
        }
    }
}

SettingsList::Snapshot SettingsList::snapshot() const
{
    const juce::ScopedLock sl (lock);
    // getChangedItems takes the same lock again, which works because the lock is recursive.
    Snapshot snapshot { items, getChangedItems(), {}, putRightFrom };

    for (auto index : chosen)
        snapshot.chosen.add (index);

    return snapshot;
}
