// Fixture of the deprecation check: JUCE's warning macro around a deprecated override.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
