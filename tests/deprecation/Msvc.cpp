// Fixture of the deprecation check: MSVC's deprecation warning turned off.
JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4996)
