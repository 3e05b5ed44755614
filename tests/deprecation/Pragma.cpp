// Fixture of the deprecation check: a pragma that silences a deprecation warning.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
