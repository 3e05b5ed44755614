// Fixture of the deprecation check: code that only speaks of deprecated calls silences nothing.
// getParameter (int) is deprecated: the parameter objects answer instead.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
