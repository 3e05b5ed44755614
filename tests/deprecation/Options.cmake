# Fixture of the deprecation check: a compile option that turns the warning off.
target_compile_options(fixture PRIVATE -Wno-deprecated-declarations)
