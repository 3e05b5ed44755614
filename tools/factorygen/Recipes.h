// The recipes that make the factory programs, and the words that name them.
#pragma once

#include "Patch.h"

#include <string>
#include <vector>

/** Words for naming one program. A recipe adds the descriptors that fit what it built
    (they are tried first), and may replace the archetype's nouns, e.g. with the kind of
    drum it made.
*/
struct Words
{
    std::vector<std::string> descriptors;
    std::vector<std::string> nouns;
};

/** Builds one program of an archetype. instance counts the archetype's programs over all
    three banks, so recipes with several kinds can go through them in turn.
*/
using Recipe = void (*) (Patch& patch, Words& words, int instance);

/** A kind of sound: how to build one, what to call it and which sound category its
    labelled programs carry.
*/
struct Archetype
{
    std::string id;
    int category;           // index into the sound category table
    int labelled;           // how many of the archetype's programs carry the category
    Recipe build;
    std::vector<std::string> descriptors;
    std::vector<std::string> nouns;
};

/** Every archetype; each id appears once. */
const std::vector<Archetype>& getArchetypes();
