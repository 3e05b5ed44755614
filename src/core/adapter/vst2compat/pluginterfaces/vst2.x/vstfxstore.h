// The VST3 wrapper keeps the class ids and the state header of the older plug-in format, so a
// host can replace an old instance by this one. It reads and writes that format's bank chunk
// through the struct below; this is the layout it expects, nothing more.
//
// The wrapper includes this file inside its own namespace, so it includes nothing itself.
#pragma once

struct fxBank
{
    int chunkMagic;         // 'CcnK', big-endian
    int byteSize;           // size of the bank after this field
    int fxMagic;            // 'FBCh': the bank holds one opaque chunk
    int version;
    int fxID;               // the plug-in's four-character code
    int fxVersion;
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        struct
        {
            int size;       // chunk size in bytes; the chunk starts at byte 160
            char chunk[8];
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "the bank chunk fields are 32-bit");
