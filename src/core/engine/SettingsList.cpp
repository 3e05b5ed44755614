// The settings list: its defaults, its file text and its items under one lock.
#include "core/engine/SettingsList.h"

juce::StringArray SettingsList::getDefaults()
{
    juce::StringArray defaults;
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

juce::StringArray SettingsList::split (const juce::String& text)
{
    juce::StringArray found;
    int position = 0;

    for (;;)
    {
        const int start = text.indexOf (position, "^|");
        const int end = text.indexOf (position, "|^");

        if (start < 0 || end <= 0)
            break;

        found.add (end > start + 2 ? text.substring (start + 2, end) : juce::String());
        position = end + 1;
    }

    return found;
}

int SettingsList::toInt (const juce::String& item)
{
    auto p = item.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Saturates instead of overflowing: a corrupt file can hold any number of digits.
    juce::int64 value = 0;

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
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (index, items.size()))
        items.set (index, value);
}

void SettingsList::appendItems (int count, const juce::String& value)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < count; ++i)
        items.add (value);
}
